/*
 * The electronic card designer's main window: a frameless, fixed-size dialog shaped by its painted
 * background. It builds the banner and command buttons, the canvas, the page and kind strips, the
 * component commands, the property tabs and the selection frame, then wires their signals
 * together. While it lives it is the designed card and owns the add-page entry; its destructor
 * puts both back. InitDesignerWindow runs after construction. Closing or switching mode tears the
 * project's controls down through CloseCardProject.
 */
#include "ecard/designer/designerwindow.h"

#include <QCloseEvent>
#include <QCursor>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QTabWidget>

#include "ecard/designer/component.h"
#include "ecard/designer/componentcommands.h"
#include "ecard/designer/designcanvas.h"
#include "ecard/designer/designerpictures.h"
#include "ecard/designer/geometryfields.h"
#include "ecard/designer/kindstrip.h"
#include "ecard/designer/pagestrip.h"
#include "ecard/designer/propertiesdialog.h"
#include "ecard/designer/selectionframe.h"
#include "ecard/designer/state.h"
#include "ecard/designer/windowsettings.h"
#include "platform/dialogs.h"
#include "platform/files.h"
#include "shell/captionfit.h"
#include "shell/cardwindowsurface.h"
#include "shell/helppage.h"
#include "shell/namedentries.h"
#include "shell/newproject.h"
#include "shell/presslabel.h"
#include "shell/startup.h"
#include "shell/state.h"
#include "shell/windowlook.h"
#include "shell/windownames.h"

namespace {

constexpr QSize kWindowSize(800, 600);
constexpr int kBannerHeight = 72;

QString DesignerTitle()
{
    return QStringLiteral("Veltrane名片设计系统");
}

// A command of the window: a picture button that runs one of its functions.
struct WindowCommand {
    const char* name;
    const char* caption;
    DesignerIcon icon;
    QRect place;
    void (ECardDesignerWindow::*run)();
};

// Each command becomes a picture button whose click calls the member function on this window.
// onDark goes on to AddPictureButton: true for the banner, false for the command row.
void AddCommandButtons(ECardDesignerWindow* window, std::initializer_list<WindowCommand> commands, bool onDark)
{
    for (const WindowCommand& c : commands) {
        QAbstractButton* b = AddPictureButton(window, c.name, QString::fromUtf8(c.caption), c.icon, c.place, onDark);
        QObject::connect(b, &QAbstractButton::clicked, window, c.run);
    }
}

} // namespace

ECardDesignerWindow::ECardDesignerWindow(QWidget* parent) : QDialog(parent, Qt::Window | Qt::FramelessWindowHint)
{
    setObjectName(kECardDesignerWindow);
    setWindowTitle(DesignerTitle());
    setFixedSize(kWindowSize);
    setFont(SongFont(9));
    SetDesignedCard(this);
    // AddPage adds a page here while the window lives (opening a project asks for it).
    previousAddPage_ = RegisterNamedEntry(kAddPageOperation, [this] { pages_->AddPage(); });
    background_ = DrawECardDesignerBackground(kWindowSize, kBannerHeight, DesignerTitle());
    // The background's magenta key pixels fall outside the window, which gives it its rounded
    // shape.
    ShapeByPicture(this, background_, kKeyMagenta);
    BuildBanner();
    BuildCommandRow();
    canvas_ = new DesignCanvas(this);
    pages_ = new PageStrip(this);
    kinds_ = new KindStrip(this);
    commands_ = new ComponentCommands(this);
    BuildPropertyTabs();
    // A hidden board of fixed geometry that is handed to the commands.
    measureBoard_ = new QWidget(this);
    measureBoard_->setObjectName(QStringLiteral("处理画板"));
    measureBoard_->setGeometry(120, 16, 24, 32);
    measureBoard_->hide();
    commands_->SetMeasureBoard(measureBoard_);
    // The selection frame takes the canvas, the fields and the commands, so it is built after them
    // and before the wiring that connects to it.
    selection_ = new SelectionFrame(this, canvas_, fields_, commands_);
    WireCollaborators();
    // EmbedSurface hands the surface to settings_ and commands_ and routes its input to
    // selection_, so all three must exist first.
    EmbedSurface();
    FitCaptions(this);
}

ECardDesignerWindow::~ECardDesignerWindow()
{
    // CloseECardDesigner: nothing of the window outlives it but the lists, which no
    // longer refer to live controls.
    RegisterNamedEntry(kAddPageOperation, std::move(previousAddPage_));
    // Unset only while this window is still the designed card, so a newer one stays set.
    if (CurrentDesignedCard() == this)
        SetDesignedCard(nullptr);
    // The surface is dropped here so the registered card window surface is cleared before its
    // widget goes.
    canvas_->DropSurface();
}

void ECardDesignerWindow::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.drawImage(0, 0, background_);
}

void ECardDesignerWindow::BuildBanner()
{
    auto* banner = new PressLabel(QStringLiteral("透明标签3"), QRect(0, 0, 460, 72), this);
    // DragECardDesigner: the window follows the pointer while the button is held.
    connect(banner, &PressLabel::pressed, this, [this] { MoveWindowOnDrag(this, QCursor::pos()); });
    AddCommandButtons(
        this,
        {
            {"超级按钮18",
             "制作纸质名片",
             DesignerIcon::PaperMode,
             {544, 13, 85, 64},
             &ECardDesignerWindow::SwitchToPaperMode},
            {"超级按钮3", "说明书", DesignerIcon::Manual, {637, 13, 64, 64}, &ECardDesignerWindow::OpenManual},
            {"超级按钮2", "退出软件", DesignerIcon::Exit, {709, 13, 64, 64}, &ECardDesignerWindow::CloseDesigner},
        },
        true);
}

void ECardDesignerWindow::BuildCommandRow()
{
    AddCommandButtons(
        this,
        {
            {"超级按钮8",
             "新建或打开项目",
             DesignerIcon::NewOrOpen,
             {299, 87, 103, 67},
             &ECardDesignerWindow::SwitchToNewProject},
            {"超级按钮7", "保存为项目", DesignerIcon::Save, {403, 87, 103, 67}, &ECardDesignerWindow::SaveProject},
            {"超级按钮24",
             "虚拟发布目录",
             DesignerIcon::Publish,
             {508, 87, 88, 67},
             &ECardDesignerWindow::OpenPublishDirectoryManager},
            // The test run starts when the button is let go over it.
            {"超级按钮12", "测试运行", DesignerIcon::TestRun, {598, 87, 88, 67}, &ECardDesignerWindow::StartTestRun},
            {"超级按钮17",
             "输出电子名片",
             DesignerIcon::Output,
             {688, 87, 88, 67},
             &ECardDesignerWindow::OutputCardFiles},
        },
        false);
}

void ECardDesignerWindow::BuildPropertyTabs()
{
    tabs_ = new QTabWidget(this);
    tabs_->setObjectName(QStringLiteral("选择夹2"));
    tabs_->setGeometry(16, 83, 168, 524 - 16); // the window's rounded foot cuts the form's last pixels
    auto* intro = new QWidget;
    auto* component = new QWidget;
    auto* window = new QWidget;
    // Tab 0 is the untitled hint page, 1 the component fields and 2 the card window settings;
    // ShowSelectedProperties relies on these indices.
    tabs_->addTab(intro, QString());
    tabs_->addTab(component, QStringLiteral("控件"));
    tabs_->addTab(window, QStringLiteral("主窗口"));
    auto* hint = new QLabel(QStringLiteral("选择一个组件或主窗口,\n在这里查看和修改它的属性。"), intro);
    hint->setGeometry(8, 12, 146, 60);
    hint->setWordWrap(true);

    fields_ = new GeometryFields(this, component);
    settings_ = new CardWindowSettings(this, window);
}

void ECardDesignerWindow::WireCollaborators()
{
    connect(canvas_, &DesignCanvas::scrolled, selection_, &SelectionFrame::ShowSelection);
    connect(kinds_, &KindStrip::kindChosen, commands_, &ComponentCommands::CreateComponent);
    connect(pages_, &PageStrip::pagesChanged, fields_, &GeometryFields::FillPageItems);
    // Showing another page redraws the selection for that page and repaints the window.
    connect(pages_, &PageStrip::pageShown, this, [this] {
        selection_->ShowSelection();
        update();
    });
    connect(selection_, &SelectionFrame::shown, this, &ECardDesignerWindow::ShowSelectedProperties);
    connect(fields_, &GeometryFields::selectionChanged, selection_, &SelectionFrame::ShowSelection);
    connect(fields_, &GeometryFields::componentsShownChanged, pages_, &PageStrip::ShowCurrentPageComponents);
    connect(fields_, &GeometryFields::adjustRequested, this,
            [this] { AdjustComponentProperties({this, Surface(), {}, [this] { selection_->ShowSelection(); }}); });
    connect(settings_, &CardWindowSettings::outlineChanged, selection_, &SelectionFrame::ShowSelection);
    // After a resize the canvas returns home, then the grips frame the whole card window from its
    // outer origin.
    connect(settings_, &CardWindowSettings::windowResized, this, [this] {
        canvas_->HomeCanvas();
        const QPoint origin = canvas_->WindowOrigin();
        selection_->PlaceGrabHandles(origin.x(), origin.y(), QRect(QPoint(0, 0), Surface()->OuterSize()));
    });
    // A newly added component becomes the selection.
    connect(commands_, &ComponentCommands::componentAdded, selection_, &SelectionFrame::SelectComponent);
    connect(commands_, &ComponentCommands::componentsShownChanged, pages_, &PageStrip::ShowCurrentPageComponents);
    connect(commands_, &ComponentCommands::selectionChanged, selection_, &SelectionFrame::ShowSelection);
    connect(commands_, &ComponentCommands::newestNeedsPage, pages_, &PageStrip::AskPageOfNewestComponent);
}

void ECardDesignerWindow::EmbedSurface()
{
    DesignSurfaceWindow* surface = canvas_->EmbedSurface(selection_);
    settings_->SetSurface(surface);
    commands_->SetSurface(surface);
}

void ECardDesignerWindow::ShowSelectedProperties(int index)
{
    // A positive index is a component, shown on tab 1. Zero or below means the card window, shown
    // on tab 2 with its fields reloaded.
    tabs_->setCurrentIndex(index > 0 ? 1 : 2);
    fields_->ShowCodeInformation(index);
    if (index <= 0)
        settings_->ShowWindowFields();
}

DesignSurfaceWindow* ECardDesignerWindow::Surface() const
{
    return canvas_->Surface();
}

CardSurfaceWindow* ECardDesignerWindow::CardSurface() const
{
    return Surface();
}

CardWindowChoices ECardDesignerWindow::WindowChoices() const
{
    // The page count is the number of page tabs at the moment of the call.
    return {settings_->WindowKind(), settings_->WindowShapeIndex(), int(gPageTabs.size())};
}

void ECardDesignerWindow::ShowWindowChoices(const CardWindowChoices& choices)
{
    canvas_->ResetCanvasScroll();
    settings_->LoadWindowSettings(choices.windowKind, choices.shapeIndex);
    // Adds pages up to the saved count and stops at the first one AddPage refuses. A count no
    // larger than the existing tabs adds none.
    for (int i = int(gPageTabs.size()); i < choices.pageCount; ++i)
        if (!pages_->AddPage())
            break;
}

void ECardDesignerWindow::ResetDesignerLists()
{
    gKindButtons.clear();
    gActionTexts.clear();
    gUnpackedTexts.clear();
    gUnpackedBlobs.clear();
}

void ECardDesignerWindow::InitDesignerWindow()
{
    // Lists left from an earlier session are cleared before the kind buttons are filled again.
    ResetDesignerLists();
    kinds_->FillKindButtons();
    RunNewECardDialog();
    selection_->ShowSelection();
    // With no pages after the new-card dialog, the first page is not shown and the selection stays
    // as it is.
    if (gPageTabs.isEmpty())
        return;
    pages_->ShowFirstPage();
    // -1 selects nothing, so the second ShowSelection shows the card window.
    gSelectedComponent = -1;
    selection_->ShowSelection();
}

void ECardDesignerWindow::CloseCardProject()
{
    // The controls go before the window that holds them.
    for (int n = 1; n <= gComponents.size(); ++n) {
        // Each pass clears the selection slots, then destroys the control of component n, for n
        // from 1 to the list's current size.
        ClearSelectionSlots();
        DestroyComponentControl(n);
    }
    // A ControlRef reads null once its button is destroyed, and deleting null does nothing.
    for (const ControlRef& button : gKindButtons)
        delete button.data();
    for (const ControlRef& tab : gPageTabs)
        delete tab.data();
    canvas_->DropSurface();
    // The shared state returns to an empty project: page 1, nothing selected, and no records, tabs
    // or kind buttons.
    gCurrentPage = 1;
    gSelectedComponent = -1;
    gComponents.clear();
    gPageTabs.clear();
    gKindButtons.clear();
}

void ECardDesignerWindow::CloseDesigner()
{
    close();
}

void ECardDesignerWindow::keyPressEvent(QKeyEvent* event)
{
    // Escape and Enter must not close the designer the way they close a dialog.
    if (event->key() == Qt::Key_Escape || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void ECardDesignerWindow::closeEvent(QCloseEvent* event)
{
    // If the exit is not confirmed, the window stays open and the project stays intact.
    if (!ConfirmExit(this)) {
        event->ignore();
        return;
    }
    CloseCardProject();
    QDialog::closeEvent(event);
    // The program ends with code 0 only after the project's controls are gone.
    EndProgram(0);
}

namespace {

// Asks, then closes the project and starts the program again in the mode.
void LeaveForMode(ECardDesignerWindow* designer, const QString& question, int mode)
{
    // Answering no leaves the project and the window as they are.
    if (!AskYesNo(question, QStringLiteral("询问"), designer))
        return;
    designer->CloseCardProject();
    // The restart is requested before reject() ends the modal run. The mode comes from the
    // callers: SwitchToPaperMode passes 1, SwitchToNewProject passes 2.
    RestartWithMode(mode);
    designer->reject();
}

} // namespace

void ECardDesignerWindow::SwitchToPaperMode()
{
    LeaveForMode(this, QStringLiteral("是否要进入纸质名片制作模式?\r\n注意:此操作将会清空当前的项目."), 1);
}

void ECardDesignerWindow::SwitchToNewProject()
{
    LeaveForMode(this, QStringLiteral("是否要新建或打开其他项目?\r\n注意:此操作将会清空当前的项目."), 2);
}

void ECardDesignerWindow::OpenManual()
{
    OpenHelpPage(QStringLiteral("ecard.html"), QString(), this);
}

void ECardDesignerWindow::StartTestRun()
{
    RunNamedEntry(kTestRunFrameWindow);
    // After the test run entry, keyboard focus goes to the surface's focus sink when a surface
    // exists.
    if (DesignSurfaceWindow* surface = Surface())
        surface->FocusSink()->setFocus();
}

void ECardDesignerWindow::OpenPublishDirectoryManager()
{
    gDialogFlag = 0;
    RunNamedEntry(kVirtualPublishDirectoryWindow);
}

void ECardDesignerWindow::SaveProject()
{
    RunNamedEntry(kSaveECardProjectOperation);
}

void ECardDesignerWindow::OutputCardFiles()
{
    RunNamedEntry(kExportECardOperation);
}

void RegisterECardDesigner()
{
    RegisterNamedEntry(kECardDesignerWindow, [] {
        {
            // The inner braces destroy the window before EndProgram runs; its destructor restores
            // the add-page entry and unsets the designed card.
            ECardDesignerWindow designer;
            designer.InitDesignerWindow();
            RunModal(designer);
        }
        EndProgram(0); // leaving the designer ends the program
    });
}
