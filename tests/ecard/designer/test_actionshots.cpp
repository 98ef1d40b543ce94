/*
 * Saves two pictures for a person to look at: the open palette, and the network submit editor with
 * a POST URL and a token filled in. This runs only when CARD_SCREENSHOT_DIR is set, and the test
 * is skipped otherwise.
 */
#include "actionfixture.h"

#include <QScreen>

// Pictures of the palette and the editor for a person to look at, taken when
// CARD_SCREENSHOT_DIR names a folder (run under a real display server).
TEST_F(ActionTest, ScreenshotsOfPaletteAndEditor)
{
    const QString folder = qEnvironmentVariable("CARD_SCREENSHOT_DIR");
    if (folder.isEmpty())
        GTEST_SKIP() << "CARD_SCREENSHOT_DIR not set";
    Open();
    WithActions(5, {});
    Add(8, {120, 10, 120, 80});
    designer->SelectComponent(1);
    Press("按钮1");
    ActionPaletteWindow* palette = CurrentActionPalette();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(palette));
    // The 300 ms waits let the windows finish painting before the screen is grabbed.
    QTest::qWait(300);
    QScreen* screen = palette->screen();
    // The grab reaches 240 px left and 260 px up, since the palette opens below and right of the
    // add button. That way the button and its panel show in the picture too.
    const QRect around = palette->frameGeometry().adjusted(-240, -260, 40, 40);
    screen->grabWindow(0, around.x(), around.y(), around.width(), around.height())
        .save(folder + QStringLiteral("/r18-palette.png"));
    Pick(7, [&folder](QDialog& dialog) {
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        auto* method = In<QComboBox>(dialog, "组合框1");
        method->setFocus();
        QTest::keyClick(method, Qt::Key_Down);
        QTest::keyClicks(In(dialog, "编辑框10"), U("http://127.0.0.1:8080/s"));
        QTest::keyClicks(In(dialog, "编辑框11"), U("a="));
        QTest::mouseClick(In(dialog, "编辑框11"), Qt::LeftButton);
        QTest::mouseClick(In(dialog, "图片框2"), Qt::LeftButton, {}, QPoint(9, 9));
        QTest::qWait(300);
        const QRect r = dialog.frameGeometry().adjusted(-10, -10, 10, 10);
        dialog.screen()
            ->grabWindow(0, r.x(), r.y(), r.width(), r.height())
            .save(folder + QStringLiteral("/r18-editor.png"));
        return Ok(dialog);
    });
}
