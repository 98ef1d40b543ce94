#pragma once
// The picture sources answered as a user picks pictures from a folder: the folder
// source, the folder, and the folder browser, pressed on its boxes for real.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QDialog>
#include <QTest>
#include <functional>

#include "answers.h"
#include "shell/picturesources.h"
#include "shell/state.h"

// Queues the answers that open the folder browser over folder from the picture
// sources; inBrowser drives the browser while it is up.
inline void AnswerFolderBrowser(ScriptedAnswers& answers, const QString& folder,
                                std::function<void(QDialog& browser)> inBrowser)
{
    answers.HandleModal([](QDialog& sources) {
        EXPECT_EQ(sources.objectName(), QStringLiteral("PictureSourceDialog"));
        sources.findChild<QAbstractButton*>(QStringLiteral("图形按钮2"))->click();
        return sources.result();
    });
    answers.Answer(true, folder);
    answers.HandleModal([inBrowser = std::move(inBrowser)](QDialog& browser) {
        EXPECT_EQ(browser.objectName(), QStringLiteral("FolderPictureBrowserWindow"));
        inBrowser(browser);
        return browser.result();
    });
}

// In the folder browser just shown: presses the first box before its thumbnail has
// come (thumbnails land only once the window thread turns), expects the picture it
// shows to be said unreadable while the browser stays up on its page, runs
// meanwhile, then presses the second box and waits until the browser closes with it.
inline void PressUnreadableThenReadable(const ScriptedAnswers& answers, QDialog& browser,
                                        const std::function<void()>& meanwhile)
{
    auto* unreadable = static_cast<ThumbnailBox*>(gBrowserThumbs.value(0).data());
    ASSERT_NE(unreadable, nullptr);
    const QString path = unreadable->Tag();
    ASSERT_FALSE(path.isEmpty());
    ASSERT_TRUE(unreadable->pixmap().isNull());
    ASSERT_TRUE(unreadable->text().isEmpty()); // its thumbnail is still to come
    QTest::mouseClick(unreadable, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !answers.messages().isEmpty() || browser.isHidden(); }));
    EXPECT_EQ(answers.messages(), QStringList{QStringLiteral("无法读取这张图片，请换一张图片。")});
    for (const AskRequest& asked : answers.asked) {
        if (asked.kind == AskKind::Message) {
            EXPECT_EQ(asked.title, QStringLiteral("提示"));
        }
    }
    EXPECT_TRUE(browser.isVisible());
    EXPECT_NE(browser.result(), QDialog::Accepted);
    EXPECT_EQ(unreadable->text(), path.section(QLatin1Char('/'), -1));
    meanwhile();
    QTest::mouseClick(gBrowserThumbs.value(1), Qt::LeftButton);
    EXPECT_TRUE(QTest::qWaitFor([&] { return browser.result() == QDialog::Accepted; }));
}
