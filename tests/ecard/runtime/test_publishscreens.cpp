// A picture of the publish directory window inside a folder, for looking at it by
// eye: runs only when CARD_SCREENSHOT_DIR names a folder (for example under xvfb-run).
#include <QPainter>

#include "publishfixture.h"

TEST_F(PublishTest, ScreenOfTheWindowInsideAFolder)
{
    if (qEnvironmentVariableIsEmpty("CARD_SCREENSHOT_DIR"))
        GTEST_SKIP() << "set CARD_SCREENSHOT_DIR to write the pictures";
    for (const char* name : {"资料/产品介绍.pdf", "资料/公司简介.doc", "资料/宣传片.avi", "资料/名片.jpg",
                             "资料/图片/logo.png", "资料/图片/封面.jpg"})
        Make(QString::fromUtf8(name));
    Open(1);
    {
        ScriptedAnswers answers;
        AddFromDisk(answers, disk.filePath(QStringLiteral("资料")), true);
        CreateFolder(answers, QStringLiteral("音乐"));
    }
    Activate(QStringLiteral("资料"));
    Select(QStringLiteral("名片.jpg"));
    QImage shot(window->size(), QImage::Format_ARGB32);
    shot.fill(Qt::transparent);
    {
        QPainter p(&shot);
        p.setClipRegion(window->mask().isEmpty() ? QRegion(window->rect()) : window->mask());
        p.drawPixmap(0, 0, window->grab());
    }
    shot.save(QDir(qEnvironmentVariable("CARD_SCREENSHOT_DIR")).filePath(QStringLiteral("publish-directory.png")));
}

// The four-character captions of the narrow buttons stay on one line inside the
// button's card: white caption pixels lie in one band above the card's lower edge.
TEST_F(PublishTest, NarrowButtonCaptionsKeepToOneLine)
{
    Open(1);
    for (const char* name : {"超级按钮13", "超级按钮5", "超级按钮6", "超级按钮8"}) {
        auto* button = Child<QAbstractButton>(name);
        ASSERT_EQ(button->width(), 54) << name;
        const QImage face = button->grab().toImage().convertToFormat(QImage::Format_ARGB32);
        int top = -1, bottom = -1, left = face.width(), right = -1;
        // Below the emblem, away from the card's rounded corners.
        for (int y = face.height() * 11 / 20; y < face.height() - 5; ++y)
            for (int x = 14; x < face.width() - 14; ++x) {
                const QColor c = face.pixelColor(x, y);
                if (c.alpha() == 255 && c.red() > 235 && c.green() > 235 && c.blue() > 235) {
                    top = top < 0 ? y : top;
                    bottom = y;
                    left = qMin(left, x);
                    right = qMax(right, x);
                }
            }
        ASSERT_GE(top, 0) << name;
        EXPECT_LE(bottom - top, 13) << name << ": one line";
        EXPECT_LE(bottom, face.height() - 8) << name << ": inside the card";
        EXPECT_GE(right - left, 12) << name;
    }
}
