// A picture of a test run, for looking at (not a check): CARD_SCREENSHOT_DIR=<dir>.
#include <QPainter>

#include "runtimefixture.h"

#include "ecard/runtime/testrunwindow.h"

TEST_F(RuntimeTest, TestRunScreenshot)
{
    // The test writes nothing and is skipped unless the variable names a target folder.
    if (qEnvironmentVariableIsEmpty("CARD_SCREENSHOT_DIR"))
        GTEST_SKIP() << "set CARD_SCREENSHOT_DIR to write the picture";
    const QString sample = ProgramDir() + QStringLiteral("/sample/vte/商务名片.vte");
    ASSERT_TRUE(Reopen(sample).isEmpty());
    ASSERT_FALSE(gComponents.isEmpty());
    designer->ShowCurrentPageComponents();
    ScriptedAnswers answers;
    // Runs while the test-run frame is modal. It waits for the frame to show, paints the frame
    // over dark grey so any uncovered area is visible, and writes testrun.png. It then closes the
    // frame, so StartTestRun returns.
    answers.HandleModal([](QDialog& dialog) {
        dialog.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        QTest::qWait(300);
        QImage shot(dialog.size(), QImage::Format_RGB32);
        shot.fill(QColor(60, 60, 60));
        QPainter p(&shot);
        p.drawPixmap(0, 0, dialog.grab());
        p.end();
        EXPECT_TRUE(
            shot.save(QDir(qEnvironmentVariable("CARD_SCREENSHOT_DIR")).filePath(QStringLiteral("testrun.png"))));
        static_cast<TestRunFrameWindow&>(dialog).CloseTestRunFrame();
        return dialog.result();
    });
    designer->StartTestRun();
}
