/*
 * Edits a hyperlink control whose target is either a web address or a mail target. Load picks the
 * kind from the control's link kind, where 1 is web and anything else is mail. For mail it splits
 * the stored target into recipient, subject and body, and Apply joins the three fields back. The
 * body is shown with "\n" breaks, turned into "\r\n" by StoredLines, and then written as "%0d"
 * inside the target. Only the group of the chosen kind is enabled, and only its fields are
 * written.
 */
#include "ecard/designer/properties/hyperlinktab.h"

#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>

#include "ecard/designer/component.h"
#include "ecard/designer/componentcontrols.h"
#include "ecard/designer/creation.h"
#include "shell/colourpopup.h"
#include "shell/namedcontrols.h"

namespace {

const QString kSubjectMark = QStringLiteral("?subject=");
const QString kBodyMark = QStringLiteral("&Body=");
const QString kStoredBreak = QStringLiteral("%0d");

} // namespace

MailParts SplitMailTarget(const QString& target)
{
    MailParts parts;
    // The marks are matched case-sensitively, so "?Subject=" stays inside the recipient.
    const qsizetype s = target.indexOf(kSubjectMark);
    if (s < 0) {
        parts.recipient = target;
        return parts;
    }
    parts.recipient = target.left(s);
    const qsizetype from = s + kSubjectMark.size();
    const qsizetype b = target.indexOf(kBodyMark, s);
    if (b < 0) {
        parts.subject = target.mid(from);
        return parts;
    }
    parts.subject = target.mid(from, qMax<qsizetype>(0, b - from));
    parts.body = target.mid(b + kBodyMark.size()).replace(kStoredBreak, QStringLiteral("\r\n"));
    return parts;
}

QString JoinMailTarget(const MailParts& parts)
{
    return parts.recipient + kSubjectMark + parts.subject + kBodyMark +
           QString(parts.body).replace(QStringLiteral("\r\n"), kStoredBreak);
}

HyperlinkPropertyTab::HyperlinkPropertyTab(QWidget* parent) : PropertyTab(int(ComponentKind::Hyperlink), parent)
{
    AddCaption(this, QStringLiteral("标题:"), {6, 4, 56, 20});
    title_ = AddField(this, "编辑框9", {62, 4, 100, 20});
    AddCaption(this, QStringLiteral("文本大小:"), {6, 28, 56, 20});
    size_ = AddNumberField(this, "编辑框12", {62, 28, 40, 20}, QStringLiteral("9"));
    AddCaption(this, QStringLiteral("背景颜色:"), {6, 52, 56, 20});
    back_ = AddColourPicker(this, "颜色选择器4", {62, 54, 40, 16}, 0);
    AddCaption(this, QStringLiteral("文本颜色:"), {6, 76, 56, 20});
    text_ = AddColourPicker(this, "颜色选择器5", {62, 78, 40, 16}, 0xFF0000);
    web_ = AddRadio(this, "单选框2", QStringLiteral("网站链接"), {6, 102, 76, 20});
    mail_ = AddRadio(this, "单选框1", QStringLiteral("邮箱链接"), {84, 102, 76, 20});
    web_->setChecked(true);

    webGroup_ = PlaceNamed(new QGroupBox(this), "分组框1", {168, 0, 184, 40});
    AddCaption(webGroup_, QStringLiteral("链接网址:"), {4, 12, 56, 20});
    url_ = AddField(webGroup_, "编辑框4", {60, 12, 118, 20}, QStringLiteral("about:blank"));
    mailGroup_ = PlaceNamed(new QGroupBox(this), "分组框2", {168, 42, 184, 88});
    AddCaption(mailGroup_, QStringLiteral("收件人邮箱"), {4, 6, 62, 20});
    recipient_ = AddField(mailGroup_, "编辑框6", {66, 6, 112, 20});
    AddCaption(mailGroup_, QStringLiteral("邮件标题"), {4, 30, 62, 20});
    subject_ = AddField(mailGroup_, "编辑框7", {66, 30, 112, 20});
    AddCaption(mailGroup_, QStringLiteral("正文"), {4, 54, 62, 20});
    body_ = PlaceNamed(new QPlainTextEdit(mailGroup_), "编辑框8", {66, 54, 112, 30});
    webGroup_->setEnabled(true);
    mailGroup_->setEnabled(false);
    connect(web_, &QRadioButton::clicked, this, [this] { ChooseLinkKind(true); });
    connect(mail_, &QRadioButton::clicked, this, [this] { ChooseLinkKind(false); });
}

void HyperlinkPropertyTab::ChooseLinkKind(bool web)
{
    // Both radios and both groups are set explicitly, so Load can call this from code as well as
    // from the clicks.
    web_->setChecked(web);
    mail_->setChecked(!web);
    webGroup_->setEnabled(web);
    mailGroup_->setEnabled(!web);
}

QString HyperlinkPropertyTab::MailTargetText() const
{
    // The body goes through StoredLines first: two body lines x and y become "x\r\ny" here and
    // "x%0dy" in the target.
    return JoinMailTarget({recipient_->text(), subject_->text(), StoredLines(body_)});
}

void HyperlinkPropertyTab::Load(const CardComponent& record)
{
    auto* link = qobject_cast<HyperlinkControl*>(record.Control());
    if (!link)
        return;
    title_->setText(link->Title());
    text_->SetColour(link->TextColour());
    back_->SetColour(link->BackColour());
    size_->setText(QString::number(link->FontSize()));
    // Any link kind other than 1 is loaded as a mail link.
    const bool web = link->LinkKind() == 1;
    ChooseLinkKind(web);
    // Only the fields of the loaded kind are filled; the other kind's fields keep what they had.
    if (web) {
        url_->setText(link->Url());
    } else {
        const MailParts parts = SplitMailTarget(link->MailTarget());
        recipient_->setText(parts.recipient);
        subject_->setText(parts.subject);
        body_->setPlainText(ShownLines(parts.body));
    }
}

bool HyperlinkPropertyTab::Check()
{
    // The mail target's length is checked only for mail links, and before the size, so at most one
    // message appears.
    if (!web_->isChecked() && TextLengthRefused(MailTargetText(), this))
        return false;
    return FontSizeInBounds(size_);
}

void HyperlinkPropertyTab::Apply(CardComponent&, ComponentControl* control, bool)
{
    auto* link = qobject_cast<HyperlinkControl*>(control);
    if (!link)
        return;
    link->SetTitle(title_->text());
    link->SetTextColour(text_->Colour());
    link->SetBackColour(back_->Colour());
    link->SetFontSize(FieldNumber(size_));
    if (web_->isChecked()) {
        // 1 marks a web link and 0 a mail link, the values Load reads back.
        link->SetLinkKind(1);
        link->SetUrl(url_->text());
    } else {
        link->SetLinkKind(0);
        link->SetMailTarget(MailTargetText());
    }
    link->SetRect(QRect(link->pos(), QSize(80, 26)));
}
