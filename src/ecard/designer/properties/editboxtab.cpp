/*
 * Edits an edit box through a ContentModelBox that stands in for it. Load copies the control's
 * line mode, content, size and scroll-bar mode into the box, the radios resize and rewrap it, and
 * Apply copies the box's size and modes back to the control along with the content. The text is
 * shown with "\n" line ends and stored with "\r\n".
 */
#include "ecard/designer/properties/editboxtab.h"

#include <QKeyEvent>
#include <QRadioButton>

#include "ecard/designer/component.h"
#include "ecard/designer/componentcontrols.h"
#include "ecard/designer/creation.h"
#include "shell/namedcontrols.h"

ContentModelBox::ContentModelBox(QWidget* parent) : QPlainTextEdit(parent)
{
    // Starts single-line, with no wrapping and neither scroll bar, matching the checked 单选框6.
    SetMultiLine(false);
}

void ContentModelBox::SetMultiLine(bool on)
{
    multiLine_ = on;
    setLineWrapMode(on ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
    setVerticalScrollBarPolicy(on ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

void ContentModelBox::keyPressEvent(QKeyEvent* event)
{
    // Single-line, Return and Enter are dropped before the base class sees them, so typing never
    // adds a line break.
    if (!multiLine_ && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter))
        return;
    QPlainTextEdit::keyPressEvent(event);
}

EditBoxPropertyTab::EditBoxPropertyTab(QWidget* parent) : PropertyTab(int(ComponentKind::EditBox), parent)
{
    singleLine_ = AddRadio(this, "单选框6", QStringLiteral("单行编辑框"), {12, 8, 100, 20});
    multiLine_ = AddRadio(this, "单选框7", QStringLiteral("多行编辑框"), {122, 8, 100, 20});
    singleLine_->setChecked(true);
    AddCaption(this, QStringLiteral("初始内容:"), {12, 36, 80, 20});
    content_ = PlaceNamed(new ContentModelBox(this), "编辑框13", {12, 58, 248, 20});
    connect(singleLine_, &QRadioButton::clicked, this, [this] { ChooseEditBoxLines(false); });
    connect(multiLine_, &QRadioButton::clicked, this, [this] { ChooseEditBoxLines(true); });
}

void EditBoxPropertyTab::ChooseEditBoxLines(bool multi)
{
    // The tab control is hidden while the box changes, as the form does.
    QWidget* frame = Frame();
    if (frame != this)
        frame->hide();
    multiLine_->setChecked(multi);
    singleLine_->setChecked(!multi);
    // Only the height changes, to 20 for one line or 50 for several; the width the box had is
    // kept.
    content_->resize(content_->width(), multi ? 50 : 20);
    content_->SetMultiLine(multi);
    if (frame != this)
        frame->show();
}

void EditBoxPropertyTab::Load(const CardComponent& record)
{
    auto* edit = qobject_cast<EditBoxControl*>(record.Control());
    if (!edit)
        return;
    content_->SetMultiLine(edit->MultiLine());
    multiLine_->setChecked(edit->MultiLine());
    singleLine_->setChecked(!edit->MultiLine());
    content_->setPlainText(ShownLines(edit->Content()));
    // The box takes the control's own size, so what Apply writes back is unchanged unless the
    // radios resized it.
    content_->resize(edit->size());
    content_->SetScrollBars(edit->ScrollBars());
}

bool EditBoxPropertyTab::Check()
{
    return !TextLengthRefused(StoredLines(content_), this);
}

void EditBoxPropertyTab::Apply(CardComponent&, ComponentControl* control, bool)
{
    auto* edit = qobject_cast<EditBoxControl*>(control);
    if (!edit)
        return;
    // Every edit box applied here becomes read-only, whatever it was before.
    edit->SetReadOnly(true);
    edit->SetMultiLine(!singleLine_->isChecked());
    edit->SetContent(StoredLines(content_));
    // The control keeps its position and takes the model box's size; for example, a tab never
    // loaded that is switched to multi-line gives 248 x 50.
    edit->SetRect(QRect(edit->pos(), content_->size()));
    // This tab has no field for scroll bars, so the mode passes through as Load read it, or 2
    // (vertical) if Load never ran.
    edit->SetScrollBars(content_->ScrollBars());
}
