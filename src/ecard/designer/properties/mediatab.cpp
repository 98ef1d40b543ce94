/*
 * Edits a media player control whose tag is an autoplay word, 开启 or 关闭, followed by the media
 * path. The path is kept in the tag of the read-only 编辑框18 and shown as its text. Load splits the
 * control's tag and sets the mode radios from its display mode. ChooseMediaFile runs the publish
 * directory window and takes its choice from gDialogText. Apply writes the mode and rebuilds the
 * tag from the radios and the field's tag.
 */
#include "ecard/designer/properties/mediatab.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "ecard/designer/component.h"
#include "ecard/designer/componentcontrols.h"
#include "platform/dialogs.h"
#include "shell/controltag.h"
#include "shell/namedcontrols.h"
#include "shell/namedentries.h"
#include "shell/state.h"
#include "shell/windowlook.h"
#include "shell/windownames.h"

namespace {

// The autoplay word that starts a player's tag; the media path follows it.
const QString kAutoplayOn = QStringLiteral("开启");
const QString kAutoplayOff = QStringLiteral("关闭");

// Puts the radios in one exclusive QButtonGroup, owned by parent, so only one of them is checked
// at a time.
void Group(QWidget* parent, std::initializer_list<QRadioButton*> radios)
{
    auto* group = new QButtonGroup(parent);
    for (QRadioButton* radio : radios)
        group->addButton(radio);
}

} // namespace

MediaPlayerPropertyTab::MediaPlayerPropertyTab(QWidget* parent) : PropertyTab(int(ComponentKind::Media), parent)
{
    AddCaption(this, QStringLiteral("播放器类型:"), {12, 6, 80, 20});
    fullPlayer_ = AddRadio(this, "单选框8", QStringLiteral("完整模式"), {12, 26, 80, 20});
    miniPlayer_ = AddRadio(this, "单选框9", QStringLiteral("迷你模式"), {96, 26, 80, 20});
    picturePlayer_ = AddRadio(this, "单选框10", QStringLiteral("画面模式"), {180, 26, 80, 20});
    Group(this, {fullPlayer_, miniPlayer_, picturePlayer_});
    fullPlayer_->setChecked(true);
    auto* start = PlaceNamed(new QGroupBox(QStringLiteral("初始状态"), this), "外形框4", {264, 2, 88, 64});
    autoplayOn_ = AddRadio(start, "单选框12", kAutoplayOn, {8, 18, 70, 20});
    autoplayOff_ = AddRadio(start, "单选框11", kAutoplayOff, {8, 40, 70, 20});
    Group(start, {autoplayOn_, autoplayOff_});
    autoplayOn_->setChecked(true);
    AddCaption(this, QStringLiteral("多媒体文件:"), {12, 76, 80, 20});
    mediaFile_ = AddField(this, "编辑框18", {12, 98, 250, 22});
    mediaFile_->setReadOnly(true);
    // The path starts empty.
    SetControlTag(mediaFile_, QString());
    auto* choose = AddCommandButton(this, "按钮1", QStringLiteral("选择文件"), {270, 96, 80, 26});
    connect(choose, &QPushButton::clicked, this, &MediaPlayerPropertyTab::ChooseMediaFile);
}

void MediaPlayerPropertyTab::Load(const CardComponent& record)
{
    const ComponentControl* control = record.Control();
    if (!control)
        return;
    const QString tag = control->Tag();
    // Both autoplay words are two characters long, so cutting two characters leaves the path
    // whichever word starts the tag; for example, "关闭a.mp3" gives "a.mp3".
    const QString path = tag.mid(kAutoplayOn.size());
    SetControlTag(mediaFile_, path);
    auto* player = qobject_cast<const MediaPlayerControl*>(control);
    const QString mode = player ? player->DisplayMode() : QString();
    // An unknown or empty mode, or a control that is not a MediaPlayerControl, leaves the mode
    // radios as they were.
    if (mode == QLatin1String("full"))
        fullPlayer_->setChecked(true);
    else if (mode == QLatin1String("mini"))
        miniPlayer_->setChecked(true);
    else if (mode == QLatin1String("none"))
        picturePlayer_->setChecked(true);
    // Any tag not starting with 开启, including an empty one, loads as autoplay off.
    const bool on = tag.startsWith(kAutoplayOn);
    autoplayOn_->setChecked(on);
    autoplayOff_->setChecked(!on);
    // With no path the field's text is left as it was, although its tag has just been emptied.
    if (!path.isEmpty())
        mediaFile_->setText(path);
}

void MediaPlayerPropertyTab::Apply(CardComponent&, ComponentControl* control, bool)
{
    auto* player = qobject_cast<MediaPlayerControl*>(control);
    if (!player)
        return;
    player->SetDisplayMode(fullPlayer_->isChecked()   ? QStringLiteral("full")
                           : miniPlayer_->isChecked() ? QStringLiteral("mini")
                                                      : QStringLiteral("none"));
    // The path comes from the field's tag, not its text, so the written path is the one
    // ChooseMediaFile accepted or Load read.
    player->SetTag((autoplayOn_->isChecked() ? kAutoplayOn : kAutoplayOff) + ControlTag(mediaFile_));
    gDialogText.clear();
}

void MediaPlayerPropertyTab::ChooseMediaFile()
{
    // gDialogText is cleared before and after the window, so a value left from another dialog is
    // never taken as the choice; gDialogFlag is 1 only while the window runs.
    gDialogText.clear();
    gDialogFlag = 1;
    RunNamedEntry(kVirtualPublishDirectoryWindow);
    if (!gDialogText.isEmpty()) {
        static const QStringList kMediaEndings = {
            QStringLiteral(".mp3"), QStringLiteral(".wav"), QStringLiteral(".mid"), QStringLiteral(".mpg"),
            QStringLiteral(".wmv"), QStringLiteral(".wma"), QStringLiteral(".avi")};
        // right(4) takes the last four characters, which works because each accepted ending is
        // four characters long; "a.MP3" and "a.mpeg" are refused.
        if (kMediaEndings.contains(gDialogText.right(4))) {
            SetControlTag(mediaFile_, gDialogText);
            mediaFile_->setText(gDialogText);
        } else {
            ShowMessage(QStringLiteral("您所选的文件不是有效的多媒体文件,请重新选择"), QString(), this);
        }
    }
    gDialogFlag = 0;
    gDialogText.clear();
}
