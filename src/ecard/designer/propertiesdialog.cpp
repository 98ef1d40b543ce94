#include "ecard/designer/propertiesdialog.h"

#include <QBitmap>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>

#include "ecard/designer/component.h"
#include "ecard/designer/componentcontrols.h"
#include "ecard/designer/designergeometry.h"
#include "ecard/designer/designerstate.h"
#include "ecard/designer/facesets.h"
#include "platform/colour.h"
#include "platform/dialogs.h"
#include "platform/fonts.h"
#include "platform/imagebytes.h"
#include "shell/colourpopup.h"
#include "shell/namedcontrols.h"
#include "shell/placeholders.h"
#include "shell/state.h"
#include "shell/windownames.h"

ContentModelBox::ContentModelBox(QWidget* parent) : QPlainTextEdit(parent)
{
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
    if (!multiLine_ && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter))
        return;
    QPlainTextEdit::keyPressEvent(event);
}

namespace {

const QStringList kStyleWords = {QStringLiteral("正常"), QStringLiteral("粗体"), QStringLiteral("斜体"),
                                 QStringLiteral("粗斜体")};

void FillFontList(QComboBox* box, const QStringList& fonts)
{
    box->clear();
    box->addItems(fonts);
    box->setCurrentIndex(0);
    const int song = box->findText(QStringLiteral("新宋体"), Qt::MatchExactly);
    if (song >= 0)
        box->setCurrentIndex(song);
}

void SelectText(QComboBox* box, const QString& text)
{
    const int item = box->findText(text, Qt::MatchExactly);
    if (item >= 0)
        box->setCurrentIndex(item);
}

int NumberOf(const QLineEdit* field)
{
    return int(LeadingNumber(field->text()));
}

} // namespace

QString FontStyleWord(bool bold, bool italic)
{
    return kStyleWords[bold && italic ? 3 : bold ? 1 : italic ? 2 : 0];
}

bool ApplyFontStyleWord(const QString& word, QFont& font)
{
    const int index = int(kStyleWords.indexOf(word));
    if (index < 0)
        return false;
    font.setBold(index == 1 || index == 3);
    font.setItalic(index == 2 || index == 3);
    return true;
}

MailParts SplitMailTarget(const QString& target)
{
    const QString subjectMark = QStringLiteral("?subject=");
    const QString bodyMark = QStringLiteral("&Body=");
    MailParts parts;
    const qsizetype s = target.indexOf(subjectMark);
    if (s < 0) {
        parts.recipient = target;
        return parts;
    }
    parts.recipient = target.left(s);
    const qsizetype from = s + subjectMark.size();
    const qsizetype b = target.indexOf(bodyMark, s);
    if (b < 0) {
        parts.subject = target.mid(from);
        return parts;
    }
    parts.subject = target.mid(from, qMax<qsizetype>(0, b - from));
    parts.body = target.mid(b + bodyMark.size()).replace(QStringLiteral("%0d"), QStringLiteral("\r\n"));
    return parts;
}

QString JoinMailTarget(const MailParts& parts)
{
    return parts.recipient + QStringLiteral("?subject=") + parts.subject + QStringLiteral("&Body=") +
           QString(parts.body).replace(QStringLiteral("\r\n"), QStringLiteral("%0d"));
}

// ---------------------------------------------------------------------------------

ComponentPropertiesDialog::ComponentPropertiesDialog(QWidget* parent, const QString& faceRoot)
    : ShapedDialog(kComponentPropertiesDialog, QSize(380, 250), kKeyMagenta, QStringLiteral("组件属性"), parent)
{
    setFont(SongFont(9));
    editMode_ = gEditExisting == 1;
    tabs_ = PlaceNamed(new QTabWidget(this), "选择夹1", {11, 70, 357, 133});
    tabs_->tabBar()->hide();
    const char* captions[] = {"IE", "图形按钮", "超链接", "外形框", "按钮", "编辑框", "WMP"};
    QWidget* pages[7];
    for (int i = 0; i < 7; ++i) {
        pages[i] = new QWidget;
        tabs_->addTab(pages[i], QString::fromUtf8(captions[i]));
    }
    BuildBrowserTab(pages[0]);
    BuildGraphicButtonTab(pages[1]);
    BuildHyperlinkTab(pages[2]);
    BuildShapeTab(pages[3]);
    BuildButtonTab(pages[4]);
    BuildEditBoxTab(pages[5]);
    BuildMediaTab(pages[6]);

    auto* heading = new QLabel(this);
    heading->setObjectName(QStringLiteral("标签1"));
    heading->setGeometry(18, 46, 340, 20);
    heading->setStyleSheet(QStringLiteral("color: #33475f;"));
    connect(tabs_, &QTabWidget::currentChanged, heading, [this, heading](int tab) {
        heading->setText((editMode_ ? QStringLiteral("调整组件属性: ") : QStringLiteral("新建组件: ")) +
                         tabs_->tabText(tab));
    });
    board_ = new QWidget(this);
    board_->setObjectName(QStringLiteral("处理画板"));
    board_->hide();
    QPushButton* ok = MakeCommandButton(QStringLiteral("超级按钮1"), QStringLiteral("确认"), {192, 213, 80, 28}, this);
    QPushButton* cancel =
        MakeCommandButton(QStringLiteral("超级按钮3"), QStringLiteral("取消"), {278, 213, 80, 28}, this);
    connect(ok, &QPushButton::clicked, this, &ComponentPropertiesDialog::CommitComponentProperties);
    connect(cancel, &QPushButton::clicked, this, &ComponentPropertiesDialog::CancelComponentProperties);
    tabs_->setCurrentIndex(1);
    tabs_->setCurrentIndex(0);
    InitComponentPropertiesDialog(faceRoot.isNull() ? DefaultFaceSetRoot() : faceRoot);
}

int ComponentPropertiesDialog::CurrentTab() const
{
    return tabs_->currentIndex();
}

void ComponentPropertiesDialog::BuildBrowserTab(QWidget* page)
{
    AddCaption(page, QStringLiteral("默认网址:"), {12, 20, 70, 20});
    browserAddress_ = AddField(page, "编辑框1", {82, 20, 256, 20}, QStringLiteral("about:blank"));
}

void ComponentPropertiesDialog::BuildGraphicButtonTab(QWidget* page)
{
    AddCaption(page, QStringLiteral("标题:"), {6, 4, 36, 20});
    faceTitle_ = AddField(page, "编辑框3", {42, 4, 120, 20});
    AddCaption(page, QStringLiteral("字体:"), {172, 4, 36, 20});
    faceFont_ = PlaceNamed(new QComboBox(page), "组合框6", {208, 4, 140, 20});
    AddCaption(page, QStringLiteral("文本大小:"), {6, 28, 56, 20});
    faceSize_ = AddNumberField(page, "编辑框2", {62, 28, 36, 20}, QStringLiteral("9"));
    AddCaption(page, QStringLiteral("文本颜色:"), {106, 28, 56, 20});
    faceColour_ = AddColourPicker(page, "颜色选择器1", {162, 30, 30, 16}, 0);
    AddCaption(page, QStringLiteral("字体类型:"), {200, 28, 56, 20});
    faceStyle_ = AddChoice(page, "组合框1", kStyleWords, {256, 28, 92, 20});
    faceStrikeout_ = AddCheck(page, "选择框4", QStringLiteral("删除线"), {6, 50, 64, 18});
    faceUnderline_ = AddCheck(page, "选择框3", QStringLiteral("下划线"), {72, 50, 64, 18});

    auto* previousGroup = PlaceNamed(new QGroupBox(page), "分组框7", {4, 70, 26, 58});
    auto* previous =
        MakeCommandButton(QStringLiteral("超级按钮4"), QStringLiteral("<"), {2, 14, 22, 38}, previousGroup);
    const char* groups[] = {"正常样式", "点燃样式", "按下样式"};
    const char* boxes[] = {"图片框1", "图片框2", "图片框3"};
    for (int i = 0; i < 3; ++i) {
        auto* group = new QGroupBox(QString::fromUtf8(groups[i]), page);
        group->setObjectName(QStringLiteral("分组框%1").arg(i + 3));
        group->setGeometry(34 + i * 98, 70, 94, 58);
        faces_[i] = PlaceNamed(new QLabel(group), boxes[i], {4, 16, 86, 38});
        faces_[i]->setAlignment(Qt::AlignCenter);
    }
    auto* nextGroup = PlaceNamed(new QGroupBox(page), "分组框8", {330, 70, 24, 58});
    auto* next = MakeCommandButton(QStringLiteral("超级按钮2"), QStringLiteral(">"), {1, 14, 22, 38}, nextGroup);

    connect(faceFont_, &QComboBox::activated, this, &ComponentPropertiesDialog::RenderButtonFaces);
    connect(faceStyle_, &QComboBox::activated, this, &ComponentPropertiesDialog::RenderButtonFaces);
    connect(faceSize_, &QLineEdit::textEdited, this, &ComponentPropertiesDialog::RenderButtonFaces);
    connect(faceStrikeout_, &QCheckBox::clicked, this, &ComponentPropertiesDialog::RenderButtonFaces);
    connect(faceUnderline_, &QCheckBox::clicked, this, &ComponentPropertiesDialog::RenderButtonFaces);
    connect(faceTitle_, &QLineEdit::textEdited, this, &ComponentPropertiesDialog::ValidateButtonTitle);
    connect(previous, &QPushButton::clicked, this, &ComponentPropertiesDialog::ShowPreviousFaceSet);
    connect(next, &QPushButton::clicked, this, &ComponentPropertiesDialog::ShowNextFaceSet);
    connect(faceColour_, &ColourPicker::colourPicked, this, &ComponentPropertiesDialog::RenderButtonFaces);
}

void ComponentPropertiesDialog::BuildHyperlinkTab(QWidget* page)
{
    AddCaption(page, QStringLiteral("标题:"), {6, 4, 56, 20});
    linkTitle_ = AddField(page, "编辑框9", {62, 4, 100, 20});
    AddCaption(page, QStringLiteral("文本大小:"), {6, 28, 56, 20});
    linkSize_ = AddNumberField(page, "编辑框12", {62, 28, 40, 20}, QStringLiteral("9"));
    AddCaption(page, QStringLiteral("背景颜色:"), {6, 52, 56, 20});
    linkBack_ = AddColourPicker(page, "颜色选择器4", {62, 54, 40, 16}, 0);
    AddCaption(page, QStringLiteral("文本颜色:"), {6, 76, 56, 20});
    linkText_ = AddColourPicker(page, "颜色选择器5", {62, 78, 40, 16}, 0xFF0000);
    webLink_ = AddRadio(page, "单选框2", QStringLiteral("网站链接"), {6, 102, 76, 20});
    mailLink_ = AddRadio(page, "单选框1", QStringLiteral("邮箱链接"), {84, 102, 76, 20});
    webLink_->setChecked(true);

    webGroup_ = PlaceNamed(new QGroupBox(page), "分组框1", {168, 0, 184, 40});
    AddCaption(webGroup_, QStringLiteral("链接网址:"), {4, 12, 56, 20});
    url_ = AddField(webGroup_, "编辑框4", {60, 12, 118, 20}, QStringLiteral("about:blank"));
    mailGroup_ = PlaceNamed(new QGroupBox(page), "分组框2", {168, 42, 184, 88});
    AddCaption(mailGroup_, QStringLiteral("收件人邮箱"), {4, 6, 62, 20});
    recipient_ = AddField(mailGroup_, "编辑框6", {66, 6, 112, 20});
    AddCaption(mailGroup_, QStringLiteral("邮件标题"), {4, 30, 62, 20});
    subject_ = AddField(mailGroup_, "编辑框7", {66, 30, 112, 20});
    AddCaption(mailGroup_, QStringLiteral("正文"), {4, 54, 62, 20});
    body_ = PlaceNamed(new QPlainTextEdit(mailGroup_), "编辑框8", {66, 54, 112, 30});
    webGroup_->setEnabled(true);
    mailGroup_->setEnabled(false);
    connect(webLink_, &QRadioButton::clicked, this, [this] { ChooseLinkKind(true); });
    connect(mailLink_, &QRadioButton::clicked, this, [this] { ChooseLinkKind(false); });
}

void ComponentPropertiesDialog::ChooseLinkKind(bool web)
{
    webLink_->setChecked(web);
    mailLink_->setChecked(!web);
    webGroup_->setEnabled(web);
    mailGroup_->setEnabled(!web);
}

void ComponentPropertiesDialog::BuildShapeTab(QWidget* page)
{
    auto* group = PlaceNamed(new QGroupBox(page), "分组框6", {4, 0, 160, 128});
    AddCaption(group, QStringLiteral("背景颜色"), {6, 6, 60, 20});
    shapeFill_ = AddColourPicker(group, "颜色选择器2", {70, 8, 40, 16}, 0xFFFFFF);
    AddCaption(group, QStringLiteral("线条颜色"), {6, 30, 60, 20});
    shapeLine_ = AddColourPicker(group, "颜色选择器3", {70, 32, 40, 16}, 0);
    AddCaption(group, QStringLiteral("线条效果"), {6, 54, 60, 20});
    lineEffect_ = AddChoice(group, "组合框3", {QStringLiteral("通常"), QStringLiteral("凹入"), QStringLiteral("凸出")},
                            {70, 54, 94, 20});
    AddCaption(group, QStringLiteral("线条宽度"), {6, 78, 60, 20});
    lineWidth_ = AddNumberField(group, "编辑框5", {70, 78, 40, 20}, QStringLiteral("1"));
    AddCaption(group, QStringLiteral("线条形状"), {6, 102, 60, 20});
    lineStyle_ = AddChoice(group, "组合框4",
                           {QStringLiteral("无"), QStringLiteral("直线"), QStringLiteral("划线"),
                            QStringLiteral("点线"), QStringLiteral("点划线"), QStringLiteral("双点划线")},
                           {70, 102, 94, 20});
    lineStyle_->setCurrentIndex(1);

    const char* sampleNames[] = {"外形框1", "外形框2", "外形框3"};
    const char* radioNames[] = {"单选框3", "单选框4", "单选框5"};
    const char* captions[] = {"矩形", "椭圆", "圆角矩形"};
    for (int i = 0; i < 3; ++i) {
        auto* sample = new ShapeBoxControl(page);
        sample->setObjectName(QString::fromUtf8(sampleNames[i]));
        sample->SetRect(QRect(172 + i * 60, 14, 50, 50));
        sample->SetShape(i);
        // The sample takes presses, which pick it.
        sample->SetRunMode(true);
        sample->setFocusPolicy(Qt::NoFocus);
        sample->installEventFilter(this);
        sample->show();
        samples_[i] = sample;
        sampleRadios_[i] =
            AddRadio(page, radioNames[i], QString::fromUtf8(captions[i]), {168 + i * 58, 72, i == 2 ? 72 : 58, 20});
        connect(sampleRadios_[i], &QRadioButton::clicked, this, [this, i] { ChooseShapeSample(i); });
    }
    sampleRadios_[0]->setChecked(true);
    connect(shapeFill_, &ColourPicker::colourPicked, this, &ComponentPropertiesDialog::RefreshShapeSamples);
    connect(shapeLine_, &ColourPicker::colourPicked, this, &ComponentPropertiesDialog::RefreshShapeSamples);
    connect(lineEffect_, &QComboBox::activated, this, &ComponentPropertiesDialog::RefreshShapeSamples);
    connect(lineStyle_, &QComboBox::activated, this, &ComponentPropertiesDialog::RefreshShapeSamples);
    connect(lineWidth_, &QLineEdit::textEdited, this, &ComponentPropertiesDialog::RefreshShapeSamples);
}

bool ComponentPropertiesDialog::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonPress && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        for (int i = 0; i < 3; ++i) {
            if (watched == samples_[i]) {
                ChooseShapeSample(i);
                return true;
            }
        }
    }
    return ShapedDialog::eventFilter(watched, event);
}

void ComponentPropertiesDialog::ChooseShapeSample(int sample)
{
    for (QRadioButton* radio : sampleRadios_)
        radio->setChecked(false);
    sampleRadios_[sample]->setChecked(true);
}

void ComponentPropertiesDialog::BuildButtonTab(QWidget* page)
{
    AddCaption(page, QStringLiteral("标题:"), {12, 10, 60, 20});
    buttonCaption_ = AddField(page, "编辑框10", {72, 10, 200, 20});
    AddCaption(page, QStringLiteral("字体:"), {12, 36, 60, 20});
    buttonFont_ = PlaceNamed(new QComboBox(page), "组合框5", {72, 36, 200, 20});
    AddCaption(page, QStringLiteral("字体类型:"), {12, 62, 60, 20});
    buttonStyle_ = AddChoice(page, "组合框2", kStyleWords, {72, 62, 100, 20});
    AddCaption(page, QStringLiteral("文本大小:"), {184, 62, 60, 20});
    buttonSize_ = AddNumberField(page, "编辑框11", {244, 62, 40, 20}, QStringLiteral("9"));
    buttonStrikeout_ = AddCheck(page, "选择框2", QStringLiteral("删除线"), {72, 90, 70, 20});
    buttonUnderline_ = AddCheck(page, "选择框1", QStringLiteral("下划线"), {150, 90, 70, 20});
}

void ComponentPropertiesDialog::BuildEditBoxTab(QWidget* page)
{
    singleLine_ = AddRadio(page, "单选框6", QStringLiteral("单行编辑框"), {12, 8, 100, 20});
    multiLine_ = AddRadio(page, "单选框7", QStringLiteral("多行编辑框"), {122, 8, 100, 20});
    singleLine_->setChecked(true);
    AddCaption(page, QStringLiteral("初始内容:"), {12, 36, 80, 20});
    content_ = new ContentModelBox(page);
    content_->setObjectName(QStringLiteral("编辑框13"));
    content_->setGeometry(12, 58, 248, 20);
    connect(singleLine_, &QRadioButton::clicked, this, [this] { ChooseEditBoxLines(false); });
    connect(multiLine_, &QRadioButton::clicked, this, [this] { ChooseEditBoxLines(true); });
}

void ComponentPropertiesDialog::ChooseEditBoxLines(bool multi)
{
    tabs_->hide();
    multiLine_->setChecked(multi);
    singleLine_->setChecked(!multi);
    content_->resize(content_->width(), multi ? 50 : 20);
    content_->SetMultiLine(multi);
    tabs_->show();
}

void ComponentPropertiesDialog::BuildMediaTab(QWidget* page)
{
    AddCaption(page, QStringLiteral("播放器类型:"), {12, 6, 80, 20});
    fullPlayer_ = PlaceNamed(new QRadioButton(QStringLiteral("完整模式"), page), "单选框8", {12, 26, 80, 20});
    miniPlayer_ = PlaceNamed(new QRadioButton(QStringLiteral("迷你模式"), page), "单选框9", {96, 26, 80, 20});
    picturePlayer_ = PlaceNamed(new QRadioButton(QStringLiteral("画面模式"), page), "单选框10", {180, 26, 80, 20});
    auto* types = new QButtonGroup(page);
    for (QRadioButton* r : {fullPlayer_, miniPlayer_, picturePlayer_})
        types->addButton(r);
    fullPlayer_->setChecked(true);
    auto* start = PlaceNamed(new QGroupBox(QStringLiteral("初始状态"), page), "外形框4", {264, 2, 88, 64});
    autoplayOn_ = PlaceNamed(new QRadioButton(QStringLiteral("开启"), start), "单选框12", {8, 18, 70, 20});
    autoplayOff_ = PlaceNamed(new QRadioButton(QStringLiteral("关闭"), start), "单选框11", {8, 40, 70, 20});
    autoplayOn_->setChecked(true);
    AddCaption(page, QStringLiteral("多媒体文件:"), {12, 76, 80, 20});
    mediaFile_ = AddField(page, "编辑框18", {12, 98, 250, 22});
    mediaFile_->setReadOnly(true);
    mediaFile_->setProperty("tag", QString());
    auto* choose = MakeCommandButton(QStringLiteral("按钮1"), QStringLiteral("选择文件"), {270, 96, 80, 26}, page);
    connect(choose, &QPushButton::clicked, this, &ComponentPropertiesDialog::ChooseMediaFile);
}

// ---------------------------------------------------------------------------------

void ComponentPropertiesDialog::InitComponentPropertiesDialog(const QString& faceRoot)
{
    gFaceSets.clear();
    if (editMode_) {
        static const int kTabOfKind[] = {-1, -1, -1, 6, 4, 5, 3, 2, 0, 1};
        const int kind = KindNumberFromCode(gEditedComponent.kind);
        if (kind >= 1 && kind <= 9 && kTabOfKind[kind] >= 0)
            tabs_->setCurrentIndex(kTabOfKind[kind]);
    } else {
        tabs_->setCurrentIndex(int(LeadingNumber(gDialogText)));
    }
    const QStringList fonts = InstalledFontFamilies();
    FillFontList(faceFont_, fonts);
    FillFontList(buttonFont_, fonts);
    if (CurrentTab() == int(PropertiesTab::GraphicButton)) {
        gFaceSets << FaceSetFolders(faceRoot);
        gFaceSetIndex = 0;
        if (editMode_)
            RenderButtonFaces();
        else
            ShowNextFaceSet();
    }
    RefreshShapeSamples();
    if (editMode_)
        LoadEditedComponent();
}

void ComponentPropertiesDialog::LoadEditedComponent()
{
    const CardComponent& record = gEditedComponent;
    ComponentControl* control = record.Control();
    if (!control)
        return;
    switch (PropertiesTab(CurrentTab())) {
        case PropertiesTab::Browser: browserAddress_->setText(control->Tag()); break;
        case PropertiesTab::GraphicButton:
            faceTitle_->setText(control->Tag());
            SelectText(faceFont_, record.font.face);
            gButtonFaces = {record.normalFace, record.hotFace, record.pressedFace};
            faceStrikeout_->setChecked(record.font.strikeout);
            faceUnderline_->setChecked(record.font.underline);
            faceStyle_->setCurrentText(FontStyleWord(record.font.bold, record.font.italic));
            faceColour_->SetColour(record.textColour);
            faceSize_->setText(QString::number(record.font.size));
            RenderButtonFaces();
            break;
        case PropertiesTab::Hyperlink:
            if (auto* link = qobject_cast<HyperlinkControl*>(control)) {
                linkTitle_->setText(link->Title());
                linkText_->SetColour(link->TextColour());
                linkBack_->SetColour(link->BackColour());
                linkSize_->setText(QString::number(link->FontSize()));
                const bool web = link->LinkKind() == 1;
                ChooseLinkKind(web);
                if (web) {
                    url_->setText(link->Url());
                } else {
                    const MailParts parts = SplitMailTarget(link->MailTarget());
                    recipient_->setText(parts.recipient);
                    subject_->setText(parts.subject);
                    body_->setPlainText(QString(parts.body).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
                }
            }
            break;
        case PropertiesTab::ShapeBox:
            if (auto* shape = qobject_cast<ShapeBoxControl*>(control)) {
                sampleRadios_[0]->setChecked(false);
                shapeFill_->SetColour(shape->FillColour());
                shapeLine_->SetColour(shape->LineColour());
                lineEffect_->setCurrentIndex(shape->LineEffect());
                lineWidth_->setText(QString::number(shape->LineWidth()));
                lineStyle_->setCurrentIndex(shape->LineStyle());
                for (int i = 0; i < 3; ++i) {
                    if (samples_[i]->Shape() == shape->Shape())
                        sampleRadios_[i]->setChecked(true);
                }
                RefreshShapeSamples();
            }
            break;
        case PropertiesTab::Button:
            if (auto* button = qobject_cast<ButtonControl*>(control)) {
                buttonCaption_->setText(button->Caption());
                const QFont font = button->font();
                SelectText(buttonFont_, font.family());
                buttonSize_->setText(QString::number(font.pointSize()));
                buttonStyle_->setCurrentText(FontStyleWord(font.bold(), font.italic()));
                buttonStrikeout_->setChecked(font.strikeOut());
                buttonUnderline_->setChecked(font.underline());
            }
            break;
        case PropertiesTab::EditBox:
            if (auto* edit = qobject_cast<EditBoxControl*>(control)) {
                content_->SetMultiLine(edit->MultiLine());
                multiLine_->setChecked(edit->MultiLine());
                singleLine_->setChecked(!edit->MultiLine());
                content_->setPlainText(QString(edit->Content()).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
                content_->resize(edit->size());
                content_->SetScrollBars(edit->ScrollBars());
            }
            break;
        case PropertiesTab::Media: {
            const QString tag = control->Tag();
            const QString path = tag.mid(2); // after the autoplay word "开启" / "关闭"
            mediaFile_->setProperty("tag", path);
            auto* player = qobject_cast<MediaPlayerControl*>(control);
            const QString mode = player ? player->DisplayMode() : QString();
            if (mode == QLatin1String("full"))
                fullPlayer_->setChecked(true);
            else if (mode == QLatin1String("mini"))
                miniPlayer_->setChecked(true);
            else if (mode == QLatin1String("none"))
                picturePlayer_->setChecked(true);
            const bool on = tag.startsWith(QStringLiteral("开启"));
            autoplayOn_->setChecked(on);
            autoplayOff_->setChecked(!on);
            if (!path.isEmpty())
                mediaFile_->setText(path);
            break;
        }
    }
}

// ---------------------------------------------------------------------------------

QFont ComponentPropertiesDialog::FaceFont() const
{
    QFont font(faceFont_->currentText());
    font.setPointSize(qBound(kFontSizeMin, NumberOf(faceSize_), kFontSizeMax));
    font.setUnderline(faceUnderline_->isChecked());
    font.setStrikeOut(faceStrikeout_->isChecked());
    ApplyFontStyleWord(faceStyle_->currentText(), font);
    return font;
}

QByteArray ComponentPropertiesDialog::RenderButtonFace(const QByteArray& face)
{
    const QImage rendered =
        RenderFaceImage(face, {faceTitle_->text(), FaceFont(), ColourFromBgr(faceColour_->Colour())});
    boardSize_ = rendered.size();
    board_->resize(boardSize_);
    return rendered.isNull() ? QByteArray() : ImageToBytes(rendered, "PNG");
}

void ComponentPropertiesDialog::RenderButtonFaces()
{
    for (int i = 0; i < 3; ++i) {
        const QByteArray bytes = RenderButtonFace(gButtonFaces[size_t(i)]);
        faces_[i]->setProperty("picture", bytes);
        // The preview keys magenta out, as the button does.
        QPixmap preview = QPixmap::fromImage(ImageFromBytes(bytes));
        if (!preview.isNull())
            preview.setMask(
                QBitmap::fromImage(preview.toImage().createMaskFromColor(QColor(255, 0, 255).rgb(), Qt::MaskInColor)));
        faces_[i]->setPixmap(preview);
    }
}

void ComponentPropertiesDialog::LoadFaceSet()
{
    const QString folder = gFaceSets[gFaceSetIndex - 1];
    for (int i = 0; i < 3; ++i)
        gButtonFaces[size_t(i)] = ReadFaceFile(folder, i + 1);
    RenderButtonFaces();
}

void ComponentPropertiesDialog::ShowNextFaceSet()
{
    if (gFaceSetIndex + 1 > gFaceSets.size())
        return;
    ++gFaceSetIndex;
    LoadFaceSet();
}

void ComponentPropertiesDialog::ShowPreviousFaceSet()
{
    if (gFaceSetIndex < 2)
        return;
    --gFaceSetIndex;
    LoadFaceSet();
}

void ComponentPropertiesDialog::ValidateButtonTitle()
{
    const QString title = faceTitle_->text();
    if (title.contains(QLatin1Char(';'))) {
        ShowMessage(QStringLiteral("请确认文本内容中没有包含分号;"), QStringLiteral("message"), this);
        faceTitle_->setText(QString(title).remove(QLatin1Char(';')));
    }
    RenderButtonFaces();
}

void ComponentPropertiesDialog::ChooseMediaFile()
{
    gDialogText.clear();
    gDialogFlag = 1;
    OpenNamedWindow(kVirtualPublishDirectoryWindow);
    if (!gDialogText.isEmpty()) {
        static const QStringList kMediaEndings = {
            QStringLiteral(".mp3"), QStringLiteral(".wav"), QStringLiteral(".mid"), QStringLiteral(".mpg"),
            QStringLiteral(".wmv"), QStringLiteral(".wma"), QStringLiteral(".avi")};
        if (kMediaEndings.contains(gDialogText.right(4))) {
            mediaFile_->setProperty("tag", gDialogText);
            mediaFile_->setText(gDialogText);
        } else {
            ShowMessage(QStringLiteral("您所选的文件不是有效的多媒体文件,请重新选择"), QString(), this);
        }
    }
    gDialogFlag = 0;
    gDialogText.clear();
}

void ComponentPropertiesDialog::StyleShapeSample(ShapeBoxControl* sample)
{
    sample->SetFillColour(shapeFill_->Colour());
    sample->SetLineColour(shapeLine_->Colour());
    sample->SetLineEffect(lineEffect_->currentIndex());
    sample->SetLineWidth(qBound(0, NumberOf(lineWidth_), kLineWidthMax));
    sample->SetLineStyle(lineStyle_->currentIndex());
}

void ComponentPropertiesDialog::RefreshShapeSamples()
{
    for (ShapeBoxControl* sample : samples_)
        StyleShapeSample(sample);
}

void ComponentPropertiesDialog::CancelComponentProperties()
{
    gDialogText.clear();
    gDialogBytes.clear();
    reject();
}

void RunComponentPropertiesDialog(QWidget* parent)
{
    ComponentPropertiesDialog dialog(parent);
    RunModal(dialog);
}
