/*
 * Drives the text properties dialog through RunTextPropertiesDialog and checks what it hands back
 * in gTextDialogResult, gTextDialogConfirmed and gDialogBytes. A test that needs a preloaded text
 * sets gEditExisting and gTextDialogResult first. Run then registers a ScriptedAnswers handler
 * that lets a lambda set the dialog's fields by object name before one of the two buttons is
 * pressed. Whether a shown window is named kPaperDesignerWindow decides if the text-type combo
 * 组合框3 appears, and which size an untouched dialog returns.
 */
#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>

#include "answers.h"
#include "shell/colourpopup.h"
#include "shell/state.h"
#include "shell/textpropertiesdialog.h"
#include "shell/windownames.h"
#include "testsupport.h"

class TextDialog : public StateTest {
protected:
    // A missing child is only an EXPECT failure, because ASSERT cannot be used in a function that
    // returns a value; the caller then gets nullptr.
    template <class T> static T* In(QDialog& dialog, const char* name)
    {
        T* child = dialog.findChild<T*>(QString::fromUtf8(name));
        EXPECT_NE(child, nullptr) << name;
        return child;
    }
    // Opens the dialog, lets fill change it, then presses 确认 or 取消.
    static void Run(const std::function<void(QDialog&)>& fill, bool confirm)
    {
        ScriptedAnswers answers;
        // Capturing by reference works because the handler runs inside RunTextPropertiesDialog,
        // while fill and confirm are still alive.
        answers.HandleModal([&](QDialog& dialog) {
            if (fill)
                fill(dialog);
            // 超级按钮1 confirms and 超级按钮3 cancels.
            In<QAbstractButton>(dialog, confirm ? "超级按钮1" : "超级按钮3")->click();
            return dialog.result();
        });
        RunTextPropertiesDialog();
    }
};

TEST_F(TextDialog, ConfirmedUntouchedOutsideThePaperDesigner)
{
    Run(
        [](QDialog& dialog) {
            EXPECT_TRUE(In<QComboBox>(dialog, "组合框3")->isHidden());
            EXPECT_TRUE(In<QWidget>(dialog, "标签11")->isHidden());
        },
        true);
    // A confirmed dialog leaves a single 0x01 byte in gDialogBytes.
    EXPECT_EQ(gDialogBytes, QByteArray(1, '\x01'));
    EXPECT_EQ(gTextDialogConfirmed, 1);
    EXPECT_EQ(gTextDialogResult.content, QString());
    EXPECT_EQ(gTextDialogResult.fontName, QStringLiteral("新宋体"));
    EXPECT_EQ(gTextDialogResult.fontSize, 10);
    EXPECT_EQ(gTextDialogResult.colour, 0);
    EXPECT_EQ(gTextDialogResult.fontStyle, QStringLiteral("正常"));
    EXPECT_EQ(gTextDialogResult.underline, 0);
    EXPECT_EQ(gTextDialogResult.strikeout, 0);
    EXPECT_EQ(gTextDialogResult.textType, QStringLiteral("其他"));
}

TEST_F(TextDialog, TheSizeIsTheTypedNumberTruncated)
{
    const struct {
        const char* typed;
        int size;
    } cases[] = {{"12.7", 12}, {"abc", 0}, {"", 0}, {"36", 36}};
    // Creating a text, and adjusting one preloaded at size 24 (gEditExisting 1).
    for (const int editExisting : {0, 1}) {
        for (const auto& c : cases) {
            gEditExisting = editExisting;
            // Reset before each run, so a size the dialog failed to write would show up as 24.
            gTextDialogResult.fontSize = 24;
            Run([&c](QDialog& dialog) { In<QLineEdit>(dialog, "编辑框1")->setText(QString::fromUtf8(c.typed)); }, true);
            EXPECT_EQ(gTextDialogResult.fontSize, c.size) << c.typed << " editing " << editExisting;
        }
    }
}

TEST_F(TextDialog, AllFieldsAreHandedBackAndLinesJoinedWithCrLf)
{
    Run(
        [](QDialog& dialog) {
            // The editor's "\n" comes back as "\r\n" in content.
            In<QPlainTextEdit>(dialog, "编辑框2")->setPlainText(QStringLiteral("one\ntwo"));
            In<QComboBox>(dialog, "组合框2")->setCurrentText(QStringLiteral("粗斜体"));
            In<QCheckBox>(dialog, "选择框1")->setChecked(true);
            In<QCheckBox>(dialog, "选择框2")->setChecked(true);
            auto* picker = In<ColourPicker>(dialog, "颜色选择器1");
            // The popup is opened over the dialog for this picker, so the applied colour reaches
            // the picker.
            ShowColourPopup(0, 0, &dialog, picker);
            ApplyPickedColour(0x0000FF);
        },
        true);
    EXPECT_EQ(gTextDialogResult.content, QStringLiteral("one\r\ntwo"));
    EXPECT_EQ(gTextDialogResult.fontStyle, QStringLiteral("粗斜体"));
    EXPECT_EQ(gTextDialogResult.underline, 1);
    EXPECT_EQ(gTextDialogResult.strikeout, 1);
    EXPECT_EQ(gTextDialogResult.colour, 0x0000FF);
}

TEST_F(TextDialog, EditModePreloadsAndCancelLeavesTheResult)
{
    gEditExisting = 1;
    // The fields in order: content, font name, size, colour, style, underline, strikeout and text
    // type. The face name matches no font.
    gTextDialogResult = {
        QStringLiteral("A\r\nB"), QStringLiteral("No Such Face"), 24, 0x00FF00, QStringLiteral("斜体"), 1, 0,
        QStringLiteral("电话")};
    gDialogBytes = QByteArray("old");
    Run(
        [](QDialog& dialog) {
            // Opening the dialog in edit mode has already emptied gDialogBytes.
            EXPECT_TRUE(gDialogBytes.isEmpty());
            EXPECT_TRUE(In<QComboBox>(dialog, "组合框3")->isHidden()); // no text type outside the paper designer
            EXPECT_TRUE(In<QWidget>(dialog, "标签11")->isHidden());
            EXPECT_EQ(In<QPlainTextEdit>(dialog, "编辑框2")->toPlainText(), QStringLiteral("A\nB"));
            // The unknown face falls back to 新宋体 in the combo.
            EXPECT_EQ(In<QComboBox>(dialog, "组合框1")->currentText(), QStringLiteral("新宋体"));
            EXPECT_EQ(In<QLineEdit>(dialog, "编辑框1")->text(), QStringLiteral("24"));
            EXPECT_EQ(In<QComboBox>(dialog, "组合框2")->currentText(), QStringLiteral("斜体"));
            EXPECT_TRUE(In<QCheckBox>(dialog, "选择框1")->isChecked());
            EXPECT_FALSE(In<QCheckBox>(dialog, "选择框2")->isChecked());
            EXPECT_EQ(In<ColourPicker>(dialog, "颜色选择器1")->Colour(), 0x00FF00);
            In<QLineEdit>(dialog, "编辑框1")->setText(QStringLiteral("99"));
        },
        false);
    EXPECT_EQ(gTextDialogConfirmed, 0);
    EXPECT_TRUE(gDialogBytes.isEmpty());
    // Cancelling keeps the preloaded size; the typed 99 is dropped.
    EXPECT_EQ(gTextDialogResult.fontSize, 24);
    EXPECT_EQ(gTextDialogResult.content, QStringLiteral("A\r\nB"));
}

TEST_F(TextDialog, ThePaperDesignerGetsSize38AndTheTextType)
{
    // A shown widget with kPaperDesignerWindow as its object name is what makes 组合框3 visible. The
    // other tests create none, so there it stays hidden.
    QWidget paper;
    paper.setObjectName(kPaperDesignerWindow);
    paper.show();
    Run(
        [](QDialog& dialog) {
            EXPECT_FALSE(In<QComboBox>(dialog, "组合框3")->isHidden());
            In<QComboBox>(dialog, "组合框3")->setCurrentText(QStringLiteral("电话"));
        },
        true);
    // With the paper designer shown, the untouched size comes back as 38 instead of 10.
    EXPECT_EQ(gTextDialogResult.fontSize, 38);
    EXPECT_EQ(gTextDialogResult.textType, QStringLiteral("电话"));
}
