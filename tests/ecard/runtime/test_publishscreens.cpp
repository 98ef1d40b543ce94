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
