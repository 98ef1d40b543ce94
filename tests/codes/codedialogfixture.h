#pragma once
// Opening the code dialogs by name, as the picture-source chooser does, and driving
// them by control name while they are shown.
#include <QAbstractButton>
#include <QCoreApplication>
#include <QDialog>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QTest>

#include <functional>

#include "answers.h"
#include "codes/qrcodedialog.h"
#include "shell/namedentries.h"
#include "shell/state.h"
#include "testsupport.h"

class CodeDialogTest : public StateTest {
protected:
    void SetUp() override
    {
        StateTest::SetUp();
        RegisterCodeDialogs();
    }
    void TearDown() override
    {
        RegisterNamedEntry(QStringLiteral("QrCodeDialog"), {});
        RegisterNamedEntry(QStringLiteral("BarcodeDialog"), {});
    }

    // Sets the exchange as a caller does (elementData: the picture being replaced),
    // opens the named dialog and lets drive work it while it is shown.
    void Open(const QString& window, const QString& elementData, const std::function<void(QDialog&)>& drive)
    {
        gDialogText = elementData;
        gDialogBytes.clear();
        answers.HandleModal([&drive](QDialog& dialog) {
            drive(dialog);
            return dialog.result();
        });
        RunNamedEntry(window);
    }

    // Texts of the messages shown so far.
    QStringList Messages() const { return answers.messages(); }

    ScriptedAnswers answers;
};

template <typename T = QLineEdit> T* Control(QDialog& dialog, const char* name)
{
    T* control = dialog.findChild<T*>(QString::fromUtf8(name));
    EXPECT_NE(control, nullptr) << name;
    return control;
}

inline void Click(QDialog& dialog, const char* name)
{
    if (auto* button = Control<QAbstractButton>(dialog, name))
        QTest::mouseClick(button, Qt::LeftButton);
}

// Types text into a control: ASCII as key presses, other characters as the input
// method commits them (Chinese is typed through one).
inline void TypeKeys(QWidget* control, const QString& text)
{
    for (const QChar c : text) {
        if (c.unicode() >= 0x20 && c.unicode() < 0x7f) {
            QTest::keyClick(control, char(c.unicode()));
        } else {
            QInputMethodEvent commit;
            commit.setCommitString(QString(c));
            QCoreApplication::sendEvent(control, &commit);
        }
    }
}

// Replaces a line box's text by typing, as a user does (every key an edit).
inline void TypeInto(QDialog& dialog, const char* name, const QString& text)
{
    QLineEdit* box = Control(dialog, name);
    if (!box)
        return;
    box->setFocus();
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    if (text.isEmpty())
        QTest::keyClick(box, Qt::Key_Delete);
    else
        TypeKeys(box, text);
}
