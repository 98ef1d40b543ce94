#pragma once
// The publish directory window, opened offscreen on a scratch disk folder, with
// helpers that act as the user does: select an item, press a button, type a rename.
#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

#include "answers.h"
#include "testsupport.h"

#include "ecard/runtime/publishdialogs.h"
#include "ecard/runtime/publishdir.h"
#include "ecard/runtime/publishdirwindow.h"
#include "ecard/runtime/state.h"
#include "platform/files.h"
#include "shell/namedentries.h"
#include "shell/state.h"

class PublishTest : public StateTest {
protected:
    void SetUp() override
    {
        StateTest::SetUp();
        QFile::remove(WorkingSchemaPath());
        ASSERT_TRUE(disk.isValid());
    }
    void TearDown() override
    {
        window.reset();
        QFile::remove(WorkingSchemaPath());
    }

    // A file below the scratch folder, with its folders; returns its path.
    QString Make(const QString& relative, const QByteArray& bytes = "x")
    {
        const QString path = disk.filePath(relative);
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }
    QString MakeFolder(const QString& relative)
    {
        QDir().mkpath(disk.filePath(relative));
        return disk.filePath(relative);
    }

    void Open(int flag = 0)
    {
        window.reset();
        gDialogFlag = flag;
        window = std::make_unique<VirtualPublishDirectoryWindow>();
        window->show();
    }

    template <class T = QWidget> T* Child(const char* name) const
    {
        T* child = window->findChild<T*>(QString::fromUtf8(name));
        EXPECT_NE(child, nullptr) << name;
        return child;
    }
    QListWidget* List() const { return Child<QListWidget>("超级列表框1"); }
    void Click(const char* name) { Child<QAbstractButton>(name)->click(); }

    QStringList Shown() const
    {
        QStringList names;
        for (int i = 0; i < List()->count(); ++i)
            names << List()->item(i)->text();
        return names;
    }
    QString Location() const { return Child<QLabel>("透明标签2")->text(); }
    QStringList Paths() const
    {
        QStringList paths;
        for (const PublishEntry& e : gPublishEntries)
            paths << e.relativePath;
        return paths;
    }

    void Select(const QString& text)
    {
        const auto found = List()->findItems(text, Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1) << text.toStdString();
        List()->setCurrentItem(found.first());
    }
    // Enter on the item, as the user opens a folder.
    void Activate(const QString& text)
    {
        Select(text);
        QTest::keyClick(List(), Qt::Key_Return);
    }
    // Selects the item, presses "重命名", types the new name and presses Enter.
    void Rename(const QString& from, const QString& to)
    {
        Select(from);
        Click("超级按钮2");
        QLineEdit* editor = nullptr; // the open editor; closed ones are hidden until deleted
        for (QLineEdit* e : List()->viewport()->findChildren<QLineEdit*>())
            if (e->isVisible())
                editor = e;
        ASSERT_NE(editor, nullptr);
        editor->clear();
        QTest::keyClicks(editor, to);
        QTest::keyClick(editor, Qt::Key_Return);
        // The list commits the edit through a queued call, and the window judges it
        // through another once the editor has closed.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
    }

    // A modal handler that lets a progress window run until it ends by itself.
    static int RunToEnd(QDialog& dialog)
    {
        QEventLoop loop;
        QObject::connect(&dialog, &QDialog::finished, &loop, &QEventLoop::quit);
        if (dialog.isVisible())
            loop.exec();
        return dialog.result();
    }
    // Adds a disk item through "添加文件", the scan running to its end for a folder.
    void AddFromDisk(ScriptedAnswers& answers, const QString& path, bool folder)
    {
        answers.Answer(true, path);
        if (folder)
            answers.HandleModal(&PublishTest::RunToEnd);
        Click("超级按钮13");
    }
    // Creates a virtual folder through "创建目录" and its dialog.
    void CreateFolder(ScriptedAnswers& answers, const QString& name)
    {
        answers.HandleModal([name](QDialog& dialog) {
            dialog.findChild<QLineEdit*>(QStringLiteral("编辑框1"))->setText(name);
            dialog.findChild<QAbstractButton*>(QStringLiteral("按钮1"))->click();
            return dialog.result();
        });
        Click("超级按钮1");
    }

    QTemporaryDir disk;
    std::unique_ptr<VirtualPublishDirectoryWindow> window;
};
