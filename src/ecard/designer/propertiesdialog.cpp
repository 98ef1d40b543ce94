/*
 * Builds the component properties dialog: seven property pages in a tab widget whose bar is
 * hidden, a heading naming the mode and the page, a hidden board sized by the graphic-button page,
 * and 确认 and 取消. The constructor ends in InitComponentPropertiesDialog, which picks the page from
 * the edited component's kind or from gDialogText, gathers face sets when the graphic-button page
 * is shown, and loads the edited record into the page. RunComponentPropertiesDialog ties the
 * host's callbacks to the dialog's signals and runs the dialog modally.
 */
#include "ecard/designer/propertiesdialog.h"

#include <QLabel>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>

#include "ecard/designer/component.h"
#include "ecard/designer/designergeometry.h"
#include "ecard/designer/facesets.h"
#include "ecard/designer/properties/browsertab.h"
#include "ecard/designer/properties/buttontab.h"
#include "ecard/designer/properties/editboxtab.h"
#include "ecard/designer/properties/graphicbuttontab.h"
#include "ecard/designer/properties/hyperlinktab.h"
#include "ecard/designer/properties/mediatab.h"
#include "ecard/designer/properties/shapetab.h"
#include "ecard/designer/state.h"
#include "platform/dialogs.h"
#include "platform/fonts.h"
#include "shell/namedcontrols.h"
#include "shell/state.h"
#include "shell/windownames.h"

ComponentPropertiesDialog::ComponentPropertiesDialog(QWidget* parent, const QString& faceRoot)
    : ShapedDialog(kComponentPropertiesDialog, QSize(380, 250), kKeyMagenta, QStringLiteral("组件属性"), parent)
{
    setFont(SongFont(9));
    // Read once here; the heading text and the page choice in InitComponentPropertiesDialog both
    // follow it.
    editMode_ = gEditExisting == 1;
    tabs_ = PlaceNamed(new QTabWidget(this), "选择夹1", {11, 70, 357, 133});
    tabs_->tabBar()->hide();
    faceTab_ = new GraphicButtonPropertyTab;
    // The order must match PropertiesTab, since Tab() turns an enum value straight into a page
    // index.
    const std::pair<PropertyTab*, const char*> pages[] = {
        {new BrowserPropertyTab, "IE"},      {faceTab_, "图形按钮"},          {new HyperlinkPropertyTab, "超链接"},
        {new ShapeBoxPropertyTab, "外形框"}, {new ButtonPropertyTab, "按钮"}, {new EditBoxPropertyTab, "编辑框"},
        {new MediaPlayerPropertyTab, "WMP"}};
    for (const auto& [page, caption] : pages)
        tabs_->addTab(page, QString::fromUtf8(caption));

    auto* heading = PlaceNamed(new QLabel(this), "标签1", {18, 46, 340, 20});
    heading->setStyleSheet(QStringLiteral("color: #33475f;"));
    connect(tabs_, &QTabWidget::currentChanged, heading, [this, heading](int tab) {
        heading->setText((editMode_ ? QStringLiteral("调整组件属性: ") : QStringLiteral("新建组件: ")) +
                         tabs_->tabText(tab));
    });
    board_ = new QWidget(this);
    board_->setObjectName(QStringLiteral("处理画板"));
    board_->hide();
    // qOverload picks resize(const QSize&) out of QWidget's two resize overloads.
    connect(faceTab_, &GraphicButtonPropertyTab::boardResized, board_, qOverload<const QSize&>(&QWidget::resize));
    QPushButton* ok = AddCommandButton(this, "超级按钮1", QStringLiteral("确认"), {192, 213, 80, 28});
    QPushButton* cancel = AddCommandButton(this, "超级按钮3", QStringLiteral("取消"), {278, 213, 80, 28});
    connect(ok, &QPushButton::clicked, this, &ComponentPropertiesDialog::CommitComponentProperties);
    connect(cancel, &QPushButton::clicked, this, &ComponentPropertiesDialog::CancelComponentProperties);
    // The first addTab already made page 0 current, so setting 0 alone would emit no
    // currentChanged; passing through page 1 makes the heading get its text.
    tabs_->setCurrentIndex(1);
    tabs_->setCurrentIndex(0);
    // Only a null faceRoot falls back to the default root; an empty but non-null one is used as
    // given.
    InitComponentPropertiesDialog(faceRoot.isNull() ? DefaultFaceSetRoot() : faceRoot);
}

int ComponentPropertiesDialog::CurrentTab() const
{
    return tabs_->currentIndex();
}

PropertyTab* ComponentPropertiesDialog::Tab(PropertiesTab tab) const
{
    return static_cast<PropertyTab*>(tabs_->widget(int(tab)));
}

void ComponentPropertiesDialog::RenderButtonFaces()
{
    faceTab_->RenderButtonFaces();
}

void ComponentPropertiesDialog::InitComponentPropertiesDialog(const QString& faceRoot)
{
    // Cleared on each opening so that face sets from an earlier opening do not remain.
    gFaceSets.clear();
    if (editMode_) {
        // The tab of the kind; pictures, texts and unknown kinds leave the tab as it is.
        const int kind = KindNumberFromCode(gEditedComponent.kind);
        // The loop does not stop at a match, so the last page with the kind's number wins.
        for (int i = 0; i < tabs_->count(); ++i) {
            if (Tab(PropertiesTab(i))->KindNumber() == kind)
                tabs_->setCurrentIndex(i);
        }
    } else {
        tabs_->setCurrentIndex(int(LeadingNumber(gDialogText)));
    }
    if (CurrentTab() == int(PropertiesTab::GraphicButton)) {
        faceTab_->CollectFaceSets(faceRoot);
        gFaceSetIndex = 0;
        if (editMode_)
            faceTab_->RenderButtonFaces();
        else
            faceTab_->ShowNextFaceSet();
    }
    // Without a live control the page keeps its defaults.
    if (editMode_ && gEditedComponent.Control())
        Tab(PropertiesTab(CurrentTab()))->Load(gEditedComponent);
}

void ComponentPropertiesDialog::CancelComponentProperties()
{
    // New mode reads gDialogText on the next opening, so 取消 leaves it empty.
    gDialogText.clear();
    gDialogBytes.clear();
    reject();
}

void RunComponentPropertiesDialog(const ComponentPropertiesHost& host)
{
    ComponentPropertiesDialog dialog(host.owner);
    dialog.SetSurface(host.surface);
    // Empty callbacks are not connected.
    if (host.placeNewest)
        QObject::connect(&dialog, &ComponentPropertiesDialog::componentAppended, host.placeNewest);
    if (host.showSelection)
        QObject::connect(&dialog, &ComponentPropertiesDialog::componentReplaced, host.showSelection);
    RunModal(dialog);
}
