#pragma once
// The designer with the event list, the palette and the action editor driven as the
// user drives them: rows clicked, 添加 / 编辑 pressed, a palette icon released on,
// the editor answered through the dialog runner.
#include <QGroupBox>
#include <QKeyEvent>
#include <QListWidget>
#include <QPlainTextEdit>

#include "ecardfixture.h"

#include "ecard/designer/actioneditor.h"
#include "ecard/designer/actionlist.h"
#include "ecard/designer/actionpalette.h"
#include "ecard/designer/packedlist.h"
#include "ecard/designer/state.h"
#include "ecard/designer/tokenfield.h"
#include "shell/state.h"

class ActionTest : public ECardTest {
protected:
    static QString U(const char* text) { return QString::fromUtf8(text); }
    static QString Entry(const QStringList& fields) { return EncodeFieldList(fields); }

    template <class T> T* InGroup(const char* name) const
    {
        auto* group = designer->findChild<QGroupBox*>(QStringLiteral("分组框1"));
        T* child = group ? group->findChild<T*>(QString::fromUtf8(name)) : nullptr;
        EXPECT_NE(child, nullptr) << name;
        return child;
    }
    QListWidget* List() const { return InGroup<QListWidget>("列表框1"); }
    QAbstractButton* GroupButton(const char* name) const { return InGroup<QAbstractButton>(name); }
    QAbstractButton* AddActionButton() const { return GroupButton("按钮1"); }
    // The palette, a child of the designer once 添加 first showed it, else nullptr.
    ActionPaletteWindow* CurrentActionPalette() const { return designer->findChild<ActionPaletteWindow*>(); }
    void Press(const char* name) { GroupButton(name)->click(); }
    QStringList Rows() const
    {
        QStringList rows;
        for (int r = 0; r < List()->count(); ++r)
            rows << List()->item(r)->text();
        return rows;
    }
    // Clicks row r of the event list.
    void ClickRow(int r)
    {
        QListWidget* list = List();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(r)).center());
    }
    // A component with stored actions, selected.
    int WithActions(int kind, const QStringList& entries, QRect rect = {10, 10, 80, 30})
    {
        const int n = Add(kind, rect);
        gComponents[n - 1].actions = entries.isEmpty() ? QString() : EncodeActionList(entries);
        designer->Selection()->SelectComponent(n);
        return n;
    }
    // The designer with a selected component and the palette its 添加 shows.
    ActionPaletteWindow* OpenPalette()
    {
        Open();
        WithActions(4, {});
        Press("按钮1");
        return CurrentActionPalette();
    }
    // Releases the mouse on palette icon tag (1..10); the editor, when it opens, is
    // handed to drive (which must end it), else nothing may open.
    void Pick(int tag, const ModalResponder& drive = {})
    {
        ScriptedAnswers answers;
        if (drive)
            answers.HandleModal(drive);
        ASSERT_GE(gPaletteIcons.size(), tag);
        QTest::mouseClick(gPaletteIcons[tag - 1].data(), Qt::LeftButton);
    }
    static int Ok(QDialog& dialog)
    {
        dialog.findChild<QAbstractButton*>(QStringLiteral("超级按钮1"))->click();
        return dialog.result();
    }
    static int Cancel(QDialog& dialog)
    {
        dialog.findChild<QAbstractButton*>(QStringLiteral("超级按钮3"))->click();
        return dialog.result();
    }
    template <class T = QWidget> static T* In(QDialog& dialog, const char* name)
    {
        T* child = dialog.findChild<T*>(QString::fromUtf8(name));
        EXPECT_NE(child, nullptr) << name;
        return child;
    }
    // Types text as key presses that carry it (QTest's own typing knows ASCII only).
    static void Type(QWidget* field, const QString& text)
    {
        for (const QChar c : text) {
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
            QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
            QCoreApplication::sendEvent(field, &press);
            QCoreApplication::sendEvent(field, &release);
        }
    }
    QString Stored(int n) const { return gComponents[n - 1].actions; }
};
