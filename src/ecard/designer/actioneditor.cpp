/*
 * Runs the modal dialog that edits one card action. The kind's name comes in through gDialogText
 * and any stored entry through gDialogBytes; on OK the encoded entry goes back out in gDialogText,
 * after a '*'. The constructor builds one page of fields per kind behind a hidden tab bar.
 * InitActionEditor then fills the choice lists from gComponents and gPageTabs, picks the kind's
 * page and loads a stored entry of the same kind. Parameters reads the fields back in the order
 * LoadStoredEntry writes them. The exit-program kind commits at once, and the dialog is never
 * shown.
 */
#include "ecard/designer/actioneditor.h"

#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>

#include "ecard/designer/actionkinds.h"
#include "ecard/designer/creation.h"
#include "ecard/designer/packedlist.h"
#include "ecard/designer/state.h"
#include "ecard/designer/tokenfield.h"
#include "platform/dialogs.h"
#include "platform/files.h"
#include "platform/textcodec.h"
#include "shell/controltag.h"
#include "shell/helppage.h"
#include "shell/namedcontrols.h"
#include "shell/namedentries.h"
#include "shell/presslabel.h"
#include "shell/state.h"
#include "shell/windownames.h"

namespace {

// Writes a field from code; a token field takes it as its saved state.
void Fill(QWidget* field, const QString& text)
{
    // Token fields are tried first. A widget that is neither kind of field is left unwritten.
    if (auto* token = dynamic_cast<TokenField*>(field))
        token->SetTextByCode(text, int(text.size()));
    else if (auto* line = qobject_cast<QLineEdit*>(field))
        line->setText(text);
}

QString Content(QWidget* field)
{
    if (auto* token = dynamic_cast<TokenField*>(field))
        return token->Text();
    auto* line = qobject_cast<QLineEdit*>(field);
    // Any other widget reads as an empty string.
    return line ? line->text() : QString();
}

void SelectEqual(QComboBox* box, const QString& text)
{
    // The match is exact and case-sensitive. When no item matches, the current item stays as it
    // was, so a stored entry naming a component that is gone keeps the default choice.
    const int item = box->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (item >= 0)
        box->setCurrentIndex(item);
}

// Page of the tab control that edits kind tag; -1 for a kind without one.
int PageOfKind(int tag)
{
    if (tag == int(ActionKind::SendMail))
        return 0;
    // The pages follow the order BuildPages adds them: mail first, then each kind from Delay on at
    // tag - 2. Any other tag gives -1, which InitActionEditor turns into page 0.
    return tag >= int(ActionKind::Delay) && tag <= kActionKindCount ? tag - 2 : -1;
}

QImage PlusPicture()
{
    // The picture is drawn at run time on a transparent 18×18 image. The half-pixel offset centres
    // the 1-pixel outline on whole pixels.
    QImage picture(18, 18, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QColor(30, 74, 138));
    p.setBrush(QColor(232, 240, 250));
    p.drawRoundedRect(QRectF(0.5, 0.5, 17, 17), 3, 3);
    p.setPen(QPen(QColor(30, 74, 138), 2));
    p.drawLine(QPointF(9, 4), QPointF(9, 14));
    p.drawLine(QPointF(4, 9), QPointF(14, 9));
    return picture;
}

QImage PlayPicture()
{
    QImage picture(16, 16, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(42, 94, 168));
    p.drawEllipse(QRectF(0, 0, 16, 16));
    p.setBrush(Qt::white);
    p.drawPolygon(QPolygonF({QPointF(6, 4), QPointF(12, 8), QPointF(6, 12)}));
    return picture;
}

} // namespace

ActionEditorDialog::ActionEditorDialog(QWidget* parent)
    : ShapedDialog(QStringLiteral("ActionEditorDialog"), QSize(380, 279), kKeyMagenta, QStringLiteral("事件属性"),
                   parent)
{
    AddCloseBox(this);
    kindLabel_ = AddCaption(this, QString(), {20, 52, 340, 24});
    kindLabel_->setObjectName(QStringLiteral("标签_类型"));
    kindLabel_->setFont(SongFont(11, true));

    tabs_ = new QTabWidget(this);
    tabs_->setObjectName(QStringLiteral("选择夹1"));
    tabs_->setGeometry(13, 88, 352, 136);
    // With the tab bar hidden, the visible page changes only through setCurrentIndex.
    tabs_->tabBar()->hide();
    // Both builders must run before InitActionEditor, which clears and fills the choice boxes and
    // fields they create.
    BuildPages();
    BuildTokenPanel();

    auto* ok = AddCommandButton(this, "超级按钮1", QStringLiteral("确认"), {201, 235, 80, 28});
    auto* cancel = AddCommandButton(this, "超级按钮3", QStringLiteral("取消"), {287, 235, 80, 28});
    connect(ok, &QPushButton::clicked, this, &ActionEditorDialog::CommitAction);
    connect(cancel, &QPushButton::clicked, this, &ActionEditorDialog::CancelActionEditor);

    auto* icon = new QLabel(this);
    icon->setObjectName(QStringLiteral("图片框4"));
    icon->setGeometry(15, 248, 16, 16);
    icon->setPixmap(QPixmap::fromImage(PlayPicture()));
    auto* link = AddLink(this, "超级链接框3", QStringLiteral("查看视频演示"), QRect(35, 248, 100, 18));
    connect(link, &PressLabel::pressed, this, &ActionEditorDialog::ShowActionHelp);

    // This runs last, once every field exists. For the exit-program kind it commits and closes at
    // once, and RunActionEditor sees that through ClosedAtCreation.
    InitActionEditor();
}

void ActionEditorDialog::BuildPages()
{
    // Pages are added in the order PageOfKind counts on. Inserting or moving one shifts the page
    // chosen for every later kind.
    const auto page = [this](const QString& title) {
        auto* widget = new QWidget;
        tabs_->addTab(widget, title);
        return widget;
    };
    QWidget* mail = page(QStringLiteral("发送邮件"));
    AddCaption(mail, QStringLiteral("收件人邮箱:"), {10, 8, 76, 20});
    mailTo_ = PlaceNamed(new TokenLineEdit(mail), "编辑框6", {90, 8, 246, 20});
    AddCaption(mail, QStringLiteral("邮件标题:"), {10, 34, 76, 20});
    mailSubject_ = PlaceNamed(new TokenLineEdit(mail), "编辑框7", {90, 34, 246, 20});
    AddCaption(mail, QStringLiteral("邮件正文"), {10, 60, 76, 20});
    mailBody_ = PlaceNamed(new TokenTextEdit(mail), "编辑框8", {30, 82, 306, 41});

    QWidget* delay = page(QStringLiteral("延时操作"));
    AddCaption(delay, QStringLiteral("程序延时"), {80, 50, 60, 20});
    delay_ = AddField(delay, "编辑框1", {140, 50, 70, 20});
    AddCaption(delay, QStringLiteral("秒"), {216, 50, 30, 20});

    QWidget* box = page(QStringLiteral("弹出信息框"));
    AddCaption(box, QStringLiteral("信息框标题:"), {10, 10, 80, 20});
    boxTitle_ = PlaceNamed(new TokenLineEdit(box), "编辑框2", {90, 10, 246, 20});
    AddCaption(box, QStringLiteral("提示正文:"), {10, 38, 80, 20});
    boxText_ = PlaceNamed(new TokenTextEdit(box), "编辑框3", {50, 62, 286, 41});

    QWidget* file = page(QStringLiteral("打开文件"));
    AddCaption(file, QStringLiteral("文件位置:"), {10, 24, 76, 20});
    file_ = AddField(file, "编辑框88888", {90, 24, 170, 20});
    auto* pickFile = AddCommandButton(file, "按钮1", QStringLiteral("选择文件"), {266, 22, 72, 24});
    AddCaption(file, QStringLiteral("参数(可选):"), {10, 62, 76, 20});
    fileArguments_ = AddField(file, "编辑框5", {90, 62, 170, 20});

    QWidget* folder = page(QStringLiteral("打开文件夹"));
    AddCaption(folder, QStringLiteral("文件位置:"), {10, 44, 76, 20});
    folder_ = AddField(folder, "编辑框9", {90, 44, 162, 20});
    auto* pickFolder = AddCommandButton(folder, "按钮2", QStringLiteral("选择文件夹"), {258, 42, 80, 24});

    QWidget* submit = page(QStringLiteral("网络提交数据"));
    AddCaption(submit, QStringLiteral("操作类型:"), {10, 10, 76, 20});
    // Index 0 is GET, which UpdateSubmitDataField treats as having no data field.
    method_ = AddChoice(submit, "组合框1", {QStringLiteral("GET"), QStringLiteral("POST")}, {90, 10, 90, 20});
    AddCaption(submit, QStringLiteral("网址:"), {10, 40, 76, 20});
    submitUrl_ = PlaceNamed(new TokenLineEdit(submit), "编辑框10", {90, 40, 246, 20});
    submitDataLabel_ = AddCaption(submit, QStringLiteral("提交数据:"), {10, 70, 76, 20});
    submitDataLabel_->setObjectName(QStringLiteral("透明标签13"));
    submitData_ = PlaceNamed(new TokenLineEdit(submit), "编辑框11", {90, 70, 246, 20});
    // activated fires only on the user's choice, not on setCurrentIndex. So a method selected by
    // LoadStoredEntry does not itself change the data field's visibility.
    connect(method_, &QComboBox::activated, this, &ActionEditorDialog::UpdateSubmitDataField);

    QWidget* browse = page(QStringLiteral("浏览网页"));
    AddCaption(browse, QStringLiteral("所属控件:"), {10, 24, 76, 20});
    browser_ = AddChoice(browse, "组合框2", {}, {90, 24, 160, 20});
    AddCaption(browse, QStringLiteral("网址:"), {10, 60, 76, 20});
    browseUrl_ = PlaceNamed(new TokenLineEdit(browse), "编辑框12", {90, 60, 246, 20});

    QWidget* play = page(QStringLiteral("多媒体播放"));
    AddCaption(play, QStringLiteral("所属控件:"), {10, 24, 76, 20});
    media_ = AddChoice(play, "组合框3", {}, {90, 24, 160, 20});
    AddCaption(play, QStringLiteral("文件位置:"), {10, 60, 76, 20});
    mediaFile_ = AddField(play, "编辑框13", {90, 60, 170, 20});
    auto* pickMedia = AddCommandButton(play, "按钮3", QStringLiteral("选择文件"), {266, 58, 72, 24});

    QWidget* jump = page(QStringLiteral("页面跳转"));
    AddCaption(jump, QStringLiteral("跳转到:"), {60, 50, 60, 20});
    page_ = AddChoice(jump, "组合框888", {}, {120, 50, 120, 20});

    // Each picker button writes into the one field it serves.
    connect(pickFile, &QPushButton::clicked, this, [this] { ChoosePublishedPath(file_); });
    connect(pickFolder, &QPushButton::clicked, this, [this] { ChoosePublishedPath(folder_); });
    connect(pickMedia, &QPushButton::clicked, this, [this] { ChoosePublishedPath(mediaFile_); });
}

void ActionEditorDialog::BuildTokenPanel()
{
    tokenPanel_ = new QFrame(this);
    tokenPanel_->setObjectName(QStringLiteral("外形框1"));
    tokenPanel_->setGeometry(0, 0, 184, 32);
    tokenPanel_->setFrameShape(QFrame::Box);
    tokenPanel_->setStyleSheet(QStringLiteral("QFrame#外形框1 { background: #f4f7fc; border: 1px solid #1e4a8a; }"));
    auto* label = AddCaption(tokenPanel_, QStringLiteral("插入组件内容:"), {4, 6, 82, 20});
    label->setObjectName(QStringLiteral("标签1"));
    tokenChoice_ = AddChoice(tokenPanel_, "组合框8_8", {}, {84, 6, 79, 20});
    // The tag keeps the last index the user chose; eventFilter restores it when the box gains
    // focus.
    SetControlTag(tokenChoice_, QString());
    tokenChoice_->installEventFilter(this);
    connect(tokenChoice_, &QComboBox::activated, this, [this](int index) { SetControlTag(tokenChoice_, index); });
    auto* insert = new PressLabel(QStringLiteral("图片框2"), QRect(164, 7, 18, 18), tokenPanel_);
    insert->setPixmap(QPixmap::fromImage(PlusPicture()));
    connect(insert, &PressLabel::pressed, this, [] { InsertComponentToken(); });
    // The panel starts hidden, and mousePressEvent hides it again on any left click on the dialog.
    tokenPanel_->hide();
}

void ActionEditorDialog::InitActionEditor()
{
    browser_->clear();
    media_->clear();
    page_->clear();
    tokenChoice_->clear();
    // Components are sorted into lists by their kind string alone. One component can appear both
    // in the token list and in the media or browser list.
    for (const CardComponent& record : std::as_const(gComponents)) {
        if (record.kind == QLatin1String("3"))
            media_->addItem(record.name);
        if (record.kind == QLatin1String("8"))
            browser_->addItem(record.name);
        static const QStringList kTokenKinds = {"2", "3", "4", "5", "8"};
        if (kTokenKinds.contains(record.kind))
            tokenChoice_->addItem(record.name);
    }
    tokenChoice_->setCurrentIndex(tokenChoice_->count() > 0 ? 0 : -1);
    // The page choices are two fixed entries, then one per page tab numbered from 1. A stored
    // entry picks among them by exact text.
    page_->addItems({QStringLiteral("上一页"), QStringLiteral("下一页")});
    for (int n = 1; n <= int(gPageTabs.size()); ++n)
        page_->addItem(QStringLiteral("第%1页").arg(n));
    for (QComboBox* box : {browser_, media_, page_})
        box->setCurrentIndex(box->count() > 0 ? 0 : -1);
    delay_->setText(QStringLiteral("0.5"));

    // The kind's name arrives in gDialogText. It is kept in gActionKind because gDialogText is
    // overwritten on commit and cleared on cancel.
    gActionKind = gDialogText;
    const int tag = ActionKindFromName(gActionKind);
    kindLabel_->setText(gActionKind);
    // Exit takes no parameters, so it commits at once. The flag tells RunActionEditor not to show
    // the dialog.
    if (tag == int(ActionKind::ExitProgram)) {
        closedAtCreation_ = true;
        CommitAction();
        return;
    }
    tabs_->setCurrentIndex(std::max(PageOfKind(tag), 0));
    // The data field's visibility is set from the method before a stored entry may show it.
    UpdateSubmitDataField();
    LoadStoredEntry();
}

void ActionEditorDialog::LoadStoredEntry()
{
    // No stored bytes means a new action, and the fields keep the defaults set above, such as a
    // delay of 0.5.
    if (gDialogBytes.isEmpty())
        return;
    // DecodeFieldList leaves its result in gUnpackedTexts, which is copied and then emptied.
    DecodeFieldList(FromGb(gDialogBytes));
    const QStringList fields = gUnpackedTexts;
    gUnpackedTexts.clear();
    // Field 0 names the kind. An entry stored for another kind is ignored, and the defaults stay.
    if (fields.isEmpty() || fields.first() != gActionKind)
        return;
    // A damaged entry may lack fields: those load empty.
    const auto parameter = [&fields](int n) { return n < fields.size() ? fields[n] : QString(); };
    switch (ActionKind(ActionKindFromName(gActionKind))) {
        case ActionKind::SendMail:
            Fill(mailTo_, parameter(1));
            Fill(mailSubject_, parameter(2));
            Fill(mailBody_->Widget(), parameter(3));
            break;
        case ActionKind::Delay: Fill(delay_, parameter(1)); break;
        case ActionKind::MessageBox:
            Fill(boxTitle_, parameter(1));
            Fill(boxText_->Widget(), parameter(2));
            break;
        case ActionKind::OpenFile:
            Fill(file_, parameter(1));
            Fill(fileArguments_, parameter(2));
            break;
        case ActionKind::OpenFolder: Fill(folder_, parameter(1)); break;
        case ActionKind::SubmitData:
            SelectEqual(method_, parameter(1));
            Fill(submitUrl_, parameter(2));
            // The data field is shown and filled only when stored data is non-empty.
            if (!parameter(3).isEmpty()) {
                submitData_->show();
                submitDataLabel_->show();
                Fill(submitData_, parameter(3));
            }
            break;
        case ActionKind::BrowseWeb:
            SelectEqual(browser_, parameter(1));
            Fill(browseUrl_, parameter(2));
            break;
        case ActionKind::PlayMedia:
            SelectEqual(media_, parameter(1));
            Fill(mediaFile_, parameter(2));
            break;
        case ActionKind::JumpToPage: SelectEqual(page_, parameter(1)); break;
        default: break;
    }
}

QStringList ActionEditorDialog::Parameters() const
{
    // Each list matches the field order LoadStoredEntry reads from parameter(1) on. Kinds without
    // fields give an empty list.
    switch (ActionKind(ActionKindFromName(gActionKind))) {
        case ActionKind::SendMail: return {Content(mailTo_), Content(mailSubject_), mailBody_->Text()};
        case ActionKind::Delay: return {delay_->text()};
        case ActionKind::MessageBox: return {Content(boxTitle_), boxText_->Text()};
        case ActionKind::OpenFile: return {file_->text(), fileArguments_->text()};
        case ActionKind::OpenFolder: return {folder_->text()};
        case ActionKind::SubmitData:
            // A hidden data field counts as an empty string, so the list always holds three
            // parameters.
            return {method_->currentText(), Content(submitUrl_),
                    submitData_->isHidden() ? QString() : Content(submitData_)};
        case ActionKind::BrowseWeb: return {browser_->currentText(), Content(browseUrl_)};
        case ActionKind::PlayMedia: return {media_->currentText(), mediaFile_->text()};
        case ActionKind::JumpToPage: return {page_->currentText()};
        default: return {};
    }
}

void ActionEditorDialog::CommitAction()
{
    const QStringList parameters = Parameters();
    // When TextLengthRefused rejects any parameter, the commit stops and the dialog stays open.
    for (const QString& parameter : parameters)
        if (TextLengthRefused(parameter, this))
            return;
    const ActionEntry entry{gActionKind, parameters};
    // The kind name in gDialogText is replaced by '*' and the encoded entry. committed_ is what
    // RunActionEditor returns.
    gDialogText = QLatin1Char('*') + entry.Encode();
    committed_ = true;
    done(QDialog::Accepted);
}

void ActionEditorDialog::CancelActionEditor()
{
    reject();
}

void ActionEditorDialog::reject()
{
    // Only OK applies a result.
    gDialogText.clear();
    ShapedDialog::reject();
}

void ActionEditorDialog::UpdateSubmitDataField()
{
    const bool get = method_->currentIndex() == 0;
    submitData_->setVisible(!get);
    submitDataLabel_->setVisible(!get);
}

void ActionEditorDialog::ChoosePublishedPath(QLineEdit* field)
{
    // The entry runs with gDialogFlag set and gDialogText empty. The text it leaves replaces the
    // field's content, and gDialogText is then cleared so it does not linger as this dialog's
    // result.
    gDialogFlag = 1;
    gDialogText.clear();
    RunNamedEntry(kVirtualPublishDirectoryWindow);
    field->setText(gDialogText);
    gDialogText.clear();
}

void ActionEditorDialog::ShowActionHelp()
{
    OpenHelpPage(QStringLiteral("ecard.html"), QStringLiteral("actions"), this);
}

void ActionEditorDialog::mousePressEvent(QMouseEvent* event)
{
    // A left click on the dialog's own surface hides the token panel before the normal press
    // handling.
    if (event->button() == Qt::LeftButton)
        tokenPanel_->hide();
    ShapedDialog::mousePressEvent(event);
}

bool ActionEditorDialog::eventFilter(QObject* watched, QEvent* event)
{
    // On focus, the token choice goes back to the index in its tag. An index outside the list
    // leaves the choice as it is.
    if (watched == tokenChoice_ && event->type() == QEvent::FocusIn) {
        const int item = ControlTagNumber(tokenChoice_);
        if (item >= 0 && item < tokenChoice_->count())
            tokenChoice_->setCurrentIndex(item);
    }
    return ShapedDialog::eventFilter(watched, event);
}

bool RunActionEditor()
{
    ActionEditorDialog dialog;
    // A dialog that committed during construction is not shown. Either way, the result is whether
    // CommitAction got through to done.
    if (!dialog.ClosedAtCreation())
        RunModal(dialog);
    return dialog.Committed();
}
