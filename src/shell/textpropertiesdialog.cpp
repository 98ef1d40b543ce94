/*
 * Builds the text-properties dialog from named controls, then fills the font list and, for the
 * electronic designer, resets the size and may preload one text from gTextDialogResult. 确认 copies
 * every field back into gTextDialogResult, sets gDialogBytes to one byte and gTextDialogConfirmed
 * to 1; 取消 empties gDialogBytes and zeroes the flag. The caller reads these globals after RunModal
 * returns. The text type row shows only while the paper designer is loaded.
 */
#include "shell/textpropertiesdialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <cmath>

#include "document/textboard.h"
#include "platform/dialogs.h"
#include "platform/fonts.h"
#include "shell/colourpopup.h"
#include "shell/loadedwindows.h"
#include "shell/namedcontrols.h"
#include "shell/namedentries.h"
#include "shell/state.h"
#include "shell/windownames.h"

int TruncatedNumber(const QString& text)
{
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(value))
        return 0;
    // Clamping before the cast keeps the conversion inside int's range: "3e9" becomes 2147483647.
    return int(std::trunc(qBound(-2147483648.0, value, 2147483647.0)));
}

TextPropertiesDialog::TextPropertiesDialog(QWidget* parent)
    : ShapedDialog(kTextPropertiesDialog, QSize(380, 250), kKeyMagenta, QStringLiteral("文本属性"), parent)
{
    setFont(SongFont(9));
    AddCaption(this, QStringLiteral("字体:"), {16, 50, 60, 20});
    fonts_ = AddChoice(this, "组合框1", {}, {76, 50, 110, 20});
    AddCaption(this, QStringLiteral("字体类型:"), {16, 76, 60, 20});
    style_ = AddChoice(this, "组合框2", FontStyleWords(), {76, 76, 110, 20});
    AddCaption(this, QStringLiteral("文本大小:"), {16, 102, 60, 20});
    // "38" stays only when the paper designer is loaded; otherwise InitTextPropertiesDialog sets
    // "10".
    size_ = AddField(this, "编辑框1", {76, 102, 50, 20}, QStringLiteral("38"));
    AddCaption(this, QStringLiteral("文本颜色:"), {16, 128, 60, 20});
    colour_ = AddColourPicker(this, "颜色选择器1", {76, 129, 50, 18}, 0);
    // AcknowledgeTextDialogColour: the colour is read on confirm.
    connect(colour_, &ColourPicker::colourPicked, this, [] {});
    strikeout_ = AddCheck(this, "选择框2", QStringLiteral("删除线"), {16, 154, 70, 20});
    underline_ = AddCheck(this, "选择框1", QStringLiteral("下划线"), {96, 154, 70, 20});
    textTypeCaption_ = AddLabel(this, "标签11", QStringLiteral("文本类型:"), {16, 180, 60, 20});
    textType_ = AddChoice(this, "组合框3", {}, {76, 180, 110, 20});
    // The first item added becomes the current one, so an untouched choice hands back "其他".
    for (const char* item : {"其他", "联系方式", "地址", "姓名", "电话", "手机", "传真", "邮编", "职称", "部门",
                             "企业名称", "电子邮件", "网址", "即时聊天工具", "产品介绍"})
        textType_->addItem(QString::fromUtf8(item));

    AddCaption(this, QStringLiteral("文本内容:"), {196, 50, 100, 20});
    content_ = AddTextBox(this, "编辑框2", {196, 70, 168, 134});

    QPushButton* confirm = AddCommandButton(this, "超级按钮1", QStringLiteral("确认"), {192, 213, 80, 28});
    QPushButton* cancel = AddCommandButton(this, "超级按钮3", QStringLiteral("取消"), {278, 213, 80, 28});
    connect(confirm, &QPushButton::clicked, this, &TextPropertiesDialog::ConfirmTextProperties);
    connect(cancel, &QPushButton::clicked, this, &TextPropertiesDialog::CancelTextProperties);
    // Runs last because it reads and sets the controls made above.
    InitTextPropertiesDialog();
}

void TextPropertiesDialog::FillTextDialogFontList()
{
    fonts_->clear();
    fonts_->addItems(InstalledFontFamilies());
    // When 新宋体 is not installed, the first family listed stays selected; with no families at all
    // the font name handed back is empty.
    const int song = fonts_->findText(QStringLiteral("新宋体"), Qt::MatchExactly);
    if (song >= 0)
        fonts_->setCurrentIndex(song);
}

void TextPropertiesDialog::InitTextPropertiesDialog()
{
    FillTextDialogFontList();
    // For the paper designer it returns before the clear and the preload. The size keeps "38",
    // gDialogBytes keeps its value, and gEditExisting is not looked at.
    if (IsWindowLoaded(kPaperDesignerWindow)) {
        textTypeCaption_->show();
        textType_->show();
        return;
    }
    textTypeCaption_->hide();
    textType_->hide();
    // Emptied on opening, so a dialog closed other than by 确认 leaves the cancelled mark.
    gDialogBytes.clear();
    size_->setText(QStringLiteral("10"));
    // Any value but 1 opens a blank text at size 10.
    if (gEditExisting != 1)
        return;
    const TextStyle& style = gTextDialogResult;
    // The copy keeps the stored "\r\n" text unchanged, since replace works in place; the editor
    // gets plain "\n" line breaks.
    content_->setPlainText(QString(style.content).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    colour_->SetColour(style.colour);
    size_->setText(QString::number(style.fontSize));
    strikeout_->setChecked(style.strikeout != 0);
    underline_->setChecked(style.underline != 0);
    // A font or style not in its list leaves the current selection as it is.
    const int font = fonts_->findText(style.fontName, Qt::MatchExactly);
    if (font >= 0)
        fonts_->setCurrentIndex(font);
    const int look = style_->findText(style.fontStyle, Qt::MatchExactly);
    if (look >= 0)
        style_->setCurrentIndex(look);
}

void TextPropertiesDialog::ConfirmTextProperties()
{
    // A single byte 1: any non-empty value means confirmed to callers of the exchange variables.
    gDialogBytes = QByteArray(1, '\x01');
    TextStyle& style = gTextDialogResult;
    // The editor's line breaks go back to "\r\n": "a\nb" becomes "a\r\nb".
    style.content = content_->toPlainText().replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    style.fontName = fonts_->currentText();
    // A typed "12.7" gives 12; an empty or non-numeric size gives 0.
    style.fontSize = TruncatedNumber(size_->text());
    style.colour = colour_->Colour();
    style.fontStyle = style_->currentText();
    style.underline = underline_->isChecked() ? 1 : 0;
    style.strikeout = strikeout_->isChecked() ? 1 : 0;
    // Read even while the row is hidden, so the electronic designer always gets "其他".
    style.textType = textType_->currentText();
    gTextDialogConfirmed = 1;
    // Every field is written before accept, so the caller sees them once RunModal returns.
    accept();
}

void TextPropertiesDialog::CancelTextProperties()
{
    gDialogBytes.clear();
    gTextDialogConfirmed = 0;
    reject();
}

void RunTextPropertiesDialog(QWidget* parent)
{
    // The dialog lives on the stack for the modal run only; the results survive in the globals.
    TextPropertiesDialog dialog(parent);
    RunModal(dialog);
}

void RegisterTextPropertiesDialog()
{
    // The parent is looked up each time the entry runs, not when it is registered, so a paper
    // designer opened later still becomes the owner.
    RegisterNamedEntry(kTextPropertiesDialog, [] { RunTextPropertiesDialog(FindLoadedWindow(kPaperDesignerWindow)); });
}
