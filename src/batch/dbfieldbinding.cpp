/*
 * Edits one element's binding template. The picture page sets a single field item. The text page
 * appends field items, literal text or line breaks, with a backspace, a clear link and 确认 or 取消 to
 * finish. OpenFieldBinding reads the template and bind type from the globals and fills both field
 * lists with the record set's fields of the matching kind. Every edit goes through SetTemplate,
 * which keeps template_ and the read-only box in step. Only 确认 writes template_ back to
 * gDialogText.
 */
#include "batch/dbfieldbinding.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabWidget>

#include "batch/dbbinding.h"
#include "batch/dbrecordset.h"
#include "batch/state.h"
#include "platform/dialogs.h"
#include "platform/textcodec.h"
#include "shell/controltag.h"
#include "shell/namedcontrols.h"
#include "shell/pickers.h"
#include "shell/presslabel.h"
#include "shell/state.h"
#include "shell/windowlook.h"
#include "shell/windownames.h"

namespace {
// This is the first entry of every field list. Index 0 therefore means no field, and the add and
// pick handlers test for it.
const QString kNone = QStringLiteral("[无]");

// The add and backspace icons: a plus and a left arrow in a round badge.
QPixmap DrawIcon(bool plus)
{
    QImage icon(QSize(24, 24), QImage::Format_ARGB32_Premultiplied);
    icon.fill(Qt::transparent);
    QPainter p(&icon);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(plus ? QColor(52, 140, 70) : QColor(190, 70, 50));
    p.drawEllipse(QRectF(1, 1, 22, 22));
    p.setPen(QPen(Qt::white, 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    if (plus) {
        p.drawLine(QPointF(12, 6), QPointF(12, 18));
        p.drawLine(QPointF(6, 12), QPointF(18, 12));
    } else {
        p.drawLine(QPointF(6, 12), QPointF(18, 12));
        p.drawLine(QPointF(6, 12), QPointF(11, 7));
        p.drawLine(QPointF(6, 12), QPointF(11, 17));
    }
    return QPixmap::fromImage(icon);
}

// The title band of the window lies above the editor.
constexpr int kTitleBand = 40;

QComboBox* AddFieldList(QWidget* parent, const char* name, const QRect& place)
{
    return AddChoice(parent, name, {kNone}, place);
}
} // namespace

FieldBindingDialog::FieldBindingDialog(const RecordSet* records, QWidget* parent)
    : ShapedDialog(kFieldBindingDialog, QSize(380, 251 + kTitleBand), kKeyMagenta, QStringLiteral("编辑连接信息"),
                   parent),
      records_(records)
{
    setFont(SongFont(9));
    AddCloseBox(this);

    auto* frame = new QGroupBox(QStringLiteral("连接字段信息"), this);
    // Everything below the title band is shifted down by kTitleBand.
    frame->setGeometry(10, 6 + kTitleBand, 360, 200);
    kindTabs_ = new QTabWidget(frame);
    kindTabs_->setObjectName(QStringLiteral("选择夹1_连接信息"));
    kindTabs_->setGeometry(8, 18, 344, 80);

    auto* picturePage = new QWidget;
    AddCaption(picturePage, QStringLiteral("绑定字段名:"), QRect(8, 14, 80, 20));
    pictureFields_ = AddFieldList(picturePage, "组合框2", QRect(92, 12, 230, 22));
    kindTabs_->addTab(picturePage, QStringLiteral("图像"));

    auto* textPage = new QWidget;
    AddCaption(textPage, QStringLiteral("添加内容:"), QRect(4, 2, 64, 20));
    // The three modes line up with the three pages added to modePages_ below, so SelectAddMode can
    // use the combo index as the page index.
    addMode_ =
        AddChoice(textPage, "组合框1", {QStringLiteral("字段绑定"), QStringLiteral("文本内容"), QStringLiteral("换行")},
                  QRect(4, 24, 80, 22));
    modePages_ = new QStackedWidget(textPage);
    modePages_->setObjectName(QStringLiteral("选择夹2_连接信息"));
    modePages_->setGeometry(90, 0, 210, 50);
    auto* fieldPage = new QWidget;
    AddCaption(fieldPage, QStringLiteral("字段名:"), QRect(2, 2, 60, 20));
    textFields_ = AddFieldList(fieldPage, "组合框5", QRect(2, 24, 200, 22));
    auto* literalPage = new QWidget;
    AddCaption(literalPage, QStringLiteral("文本内容:"), QRect(2, 2, 60, 20));
    literal_ = AddField(literalPage, "编辑框8_连接信息", QRect(2, 24, 200, 22));
    modePages_->addWidget(fieldPage);
    modePages_->addWidget(literalPage);
    modePages_->addWidget(new QWidget);
    auto* add = new PressLabel(QStringLiteral("图片框2"), QRect(306, 22, 24, 24), textPage);
    add->setPixmap(DrawIcon(true));
    kindTabs_->addTab(textPage, QStringLiteral("文本"));

    templateBox_ = AddTextBox(frame, "编辑框2_连接信息", QRect(8, 104, 312, 70));
    // Read-only: the template changes only through the add, backspace, clear and picture handlers,
    // all via SetTemplate.
    templateBox_->setReadOnly(true);
    auto* backspace = new PressLabel(QStringLiteral("图片框1"), QRect(326, 104, 24, 24), frame);
    backspace->setPixmap(DrawIcon(false));
    auto* clear = AddLink(frame, "超级链接框2", QStringLiteral("清空"), QRect(8, 176, 40, 20));

    auto* ok = AddCommandButton(this, "超级按钮1", QStringLiteral("确认"), QRect(100, 214 + kTitleBand, 80, 28));
    auto* cancel = AddCommandButton(this, "超级按钮3", QStringLiteral("取消"), QRect(220, 214 + kTitleBand, 80, 28));

    connect(addMode_, &QComboBox::activated, this, &FieldBindingDialog::SelectAddMode);
    connect(pictureFields_, &QComboBox::activated, this, &FieldBindingDialog::PickPictureField);
    connect(add, &PressLabel::pressed, this, &FieldBindingDialog::AddBindingItem);
    connect(backspace, &PressLabel::pressed, this, &FieldBindingDialog::RemoveLastBindingItem);
    connect(clear, &PressLabel::pressed, this, &FieldBindingDialog::ClearBindingTemplate);
    connect(ok, &QPushButton::clicked, this, &FieldBindingDialog::ConfirmFieldBinding);
    connect(cancel, &QPushButton::clicked, this, &FieldBindingDialog::CancelFieldBinding);

    OpenFieldBinding();
}

void FieldBindingDialog::SetTemplate(const QString& text)
{
    template_ = text;
    QString shown = text;
    // template_ keeps "\r\n" as the template stores it. Only the shown copy uses "\n", which the
    // text box shows as a single line break.
    templateBox_->setPlainText(shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
}

void FieldBindingDialog::OpenFieldBinding()
{
    const QString bindType = FromGb(gDialogBytes);
    // Keeps the first three characters, so "字节集TX" also becomes kBindBytes.
    gBindType = bindType.left(3); // "文本型" or "字节集": six bytes of the code page
    SetTemplate(gDialogText);
    // A barcode binds like text. It is tested on the full type, since left(3) has cut it to 字节集.
    // So its lists offer text fields while its tab, chosen from gBindType, is the picture one.
    const bool textFilter = gBindType == kBindText || bindType == kBindBarcode;
    for (int i = 0; records_ && i < records_->FieldCount(); ++i) {
        const QString name = records_->FieldName(i);
        // A name holding a bracket could not be written as an item.
        if (!IsBindingLiteralAllowed(name))
            continue;
        const int type = records_->FieldType(i);
        // The same fields go into both lists, each after kNone, so an index above 0 names the same
        // field in either list.
        if (textFilter ? IsTextFieldType(type) : IsByteFieldType(type)) {
            pictureFields_->addItem(name);
            textFields_->addItem(name);
        }
    }
    kindTabs_->setCurrentIndex(gBindType == kBindBytes ? 0 : 1);
    pictureFields_->setCurrentIndex(0);
    textFields_->setCurrentIndex(0);
}

void FieldBindingDialog::SelectAddMode()
{
    modePages_->setCurrentIndex(addMode_->currentIndex());
}

void FieldBindingDialog::AddBindingItem()
{
    switch (addMode_->currentIndex()) {
        case 0:
            // Example: from an empty template, picking field name gives "[name]". Adding the
            // literal ok then gives "[name]ok", and a line break gives "[name]ok\r\n". The list
            // returns to kNone after each field.
            if (textFields_->currentIndex() <= 0)
                return;
            SetTemplate(template_ + QLatin1Char('[') + textFields_->currentText() + QLatin1Char(']'));
            textFields_->setCurrentIndex(0);
            break;
        case 1: {
            const QString text = literal_->text();
            if (text.isEmpty())
                return;
            // Brackets in a literal would read as item delimiters when the template is expanded.
            // So they are refused with a message, and the text stays in the box for correction.
            if (!IsBindingLiteralAllowed(text)) {
                ShowMessage(QStringLiteral("请确认文本内容中没有包含中括号 []"), QStringLiteral("message"), this);
                return;
            }
            SetTemplate(template_ + text);
            literal_->clear();
            break;
        }
        case 2: SetTemplate(template_ + QStringLiteral("\r\n")); break;
        default: break;
    }
}

void FieldBindingDialog::RemoveLastBindingItem()
{
    // The :: reaches the template function of dbbinding.h, which this member's own name hides.
    // That function removes a whole field item or line break at once, otherwise one literal
    // character.
    SetTemplate(::RemoveLastBindingItem(template_));
}

void FieldBindingDialog::PickPictureField()
{
    // A picture binds exactly one field, so picking replaces the whole template; kNone empties it.
    SetTemplate(pictureFields_->currentIndex() <= 0
                    ? QString()
                    : QLatin1Char('[') + pictureFields_->currentText() + QLatin1Char(']'));
}

void FieldBindingDialog::ClearBindingTemplate()
{
    SetTemplate(QString());
}

void FieldBindingDialog::ConfirmFieldBinding()
{
    // Only here does the edit reach gDialogText; reject leaves it as it was.
    gDialogText = template_;
    accept();
}

void FieldBindingDialog::CancelFieldBinding()
{
    reject();
}
