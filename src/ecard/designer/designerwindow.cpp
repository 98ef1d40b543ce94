#include "ecard/designer/designerwindow.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QTimer>
#include <QUrl>
#include <QWindow>

#include "ecard/designer/component.h"
#include "ecard/designer/componentcommands.h"
#include "ecard/designer/designercontrols.h"
#include "ecard/designer/designergeometry.h"
#include "ecard/designer/designerpictures.h"
#include "ecard/designer/designerstate.h"
#include "platform/desktop.h"
#include "platform/dialogs.h"
#include "platform/files.h"
#include "shell/captionfit.h"
#include "shell/cardwindowsurface.h"
#include "shell/newproject.h"
#include "shell/placeholders.h"
#include "shell/startup.h"
#include "shell/state.h"
#include "shell/windowlook.h"
#include "shell/windownames.h"

namespace {

constexpr QSize kWindowSize(800, 600);
constexpr int kBannerHeight = 72;
constexpr QRect kCanvasFrame(193, 189, 585, 325); // 外形框1
constexpr QRect kViewport(0, 0, 567, 284);        // 外形框2 in 外形框1
constexpr QRect kKindFrame(216, 521, 536, 67);    // 外形框3
constexpr QRect kKindPrototype(2, 0, 86, 67);     // 超级按钮13 in 外形框6
constexpr QRect kPropertyTabs(16, 83, 168, 524);  // 选择夹2

ECardDesignerWindow* gDesigner = nullptr;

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

void AddCommandButtons(ECardDesignerWindow* window, std::initializer_list<WindowCommand> commands, bool onDark)
{
    for (const WindowCommand& c : commands) {
        QAbstractButton* b = AddPictureButton(window, c.name, QString::fromUtf8(c.caption), c.icon, c.place, onDark);
        QObject::connect(b, &QAbstractButton::clicked, window, c.run);
    }
}

// A frame that paints one flat colour (the canvas's ground around the card window).
class GroundFrame : public QFrame {
public:
    GroundFrame(const QString& name, const QColor& ground, QWidget* parent) : QFrame(parent), ground_(ground)
    {
        setObjectName(name);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        if (!ground_.isValid())
            return;
        QPainter p(this);
        p.fillRect(rect(), ground_);
    }

private:
    QColor ground_;
};

} // namespace

ECardDesignerWindow* CurrentECardDesigner()
{
    return gDesigner;
}

ECardDesignerWindow::ECardDesignerWindow(QWidget* parent) : QDialog(parent, Qt::Window | Qt::FramelessWindowHint)
{
    setObjectName(kECardDesignerWindow);
    setWindowTitle(DesignerTitle());
    setFixedSize(kWindowSize);
    setFont(SongFont(9));
    gDesigner = this;
    SetDesignedCard(this);
    background_ = DrawECardDesignerBackground(kWindowSize, kBannerHeight, DesignerTitle());
    ShapeByPicture(this, background_, kKeyMagenta);
    BuildBanner();
    BuildCommandRow();
    BuildCanvas();
    BuildPageStrip();
    BuildKindStrip();
    BuildComponentCommands();
    BuildPropertyTabs();
    measureBoard_ = new QWidget(this);
    measureBoard_->setObjectName(QStringLiteral("处理画板"));
    measureBoard_->setGeometry(120, 16, 24, 32);
    measureBoard_->hide();
    EmbedSurface();
    BuildGrips();
    FitCaptions(this);
}

ECardDesignerWindow::~ECardDesignerWindow()
{
    // CloseECardDesigner: nothing of the window outlives it but the lists, which no
    // longer refer to live controls.
    if (gDesigner == this)
        gDesigner = nullptr;
    if (CurrentDesignedCard() == this)
        SetDesignedCard(nullptr);
    if (surface_ && CurrentCardWindowSurface() == surface_)
        SetCardWindowSurface(nullptr);
}

void ECardDesignerWindow::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.drawImage(0, 0, background_);
}

void ECardDesignerWindow::BuildBanner()
{
    auto* banner = new HoldLabel(QStringLiteral("透明标签3"), this);
    banner->setGeometry(0, 0, 460, 72);
    // DragECardDesigner: the window follows the pointer while the button is held.
    connect(banner, &HoldLabel::leftPressed, this, [this] {
        if (QWindow* w = windowHandle())
            w->startSystemMove();
    });
    banner_ = banner;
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

void ECardDesignerWindow::BuildCanvas()
{
    canvasFrame_ = new GroundFrame(QStringLiteral("外形框1"), QColor(), this);
    canvasFrame_->setGeometry(kCanvasFrame);
    viewport_ = new GroundFrame(QStringLiteral("外形框2"), QColor(128, 140, 160), canvasFrame_);
    viewport_->setGeometry(kViewport);
    holder_ = new GroundFrame(QStringLiteral("外形框7"), QColor(), viewport_);
    holder_->setGeometry(0, 0, 380, 250);
    vScroll_ = new QScrollBar(Qt::Vertical, canvasFrame_);
    vScroll_->setObjectName(QStringLiteral("纵向滚动条1"));
    vScroll_->setGeometry(kViewport.right() + 1, 0, 18, kViewport.height());
    hScroll_ = new QScrollBar(Qt::Horizontal, canvasFrame_);
    hScroll_->setObjectName(QStringLiteral("横向滚动条1"));
    hScroll_->setGeometry(0, kViewport.bottom() + 1, kViewport.width(), 18);
    connect(hScroll_, &QScrollBar::valueChanged, this, &ECardDesignerWindow::ScrollDesignSurfaceHorizontally);
    connect(vScroll_, &QScrollBar::valueChanged, this, &ECardDesignerWindow::ScrollDesignSurfaceVertically);
}

void ECardDesignerWindow::BuildKindStrip()
{
    kindFrame_ = new QFrame(this);
    kindFrame_->setObjectName(QStringLiteral("外形框3"));
    kindFrame_->setGeometry(kKindFrame);
    kindStrip_ = new QFrame(kindFrame_);
    kindStrip_->setObjectName(QStringLiteral("外形框6"));
    kindStrip_->setGeometry(0, 0, kKindFrame.width(), kKindFrame.height());
    kindPrototype_ = AddPictureButton(kindStrip_, "超级按钮13", QStringLiteral("控件"), DesignerIcon::ShapeBox,
                                      kKindPrototype, false);
    kindPrototype_->hide();

    auto* back = new HoldLabel(QStringLiteral("透明标签1"), this);
    back->setGeometry(184, 520, 32, 72);
    back->SetPicture(DrawDesignerIcon(DesignerIcon::ArrowLeft, 22));
    auto* forward = new HoldLabel(QStringLiteral("透明标签2"), this);
    forward->setGeometry(752, 520, 32, 72);
    forward->SetPicture(DrawDesignerIcon(DesignerIcon::ArrowRight, 22));
    kindBackTimer_ = new QTimer(this);
    kindBackTimer_->setObjectName(QStringLiteral("时钟1"));
    kindForwardTimer_ = new QTimer(this);
    kindForwardTimer_->setObjectName(QStringLiteral("时钟2"));
    connect(kindBackTimer_, &QTimer::timeout, this, &ECardDesignerWindow::ScrollKindStripBack);
    connect(kindForwardTimer_, &QTimer::timeout, this, &ECardDesignerWindow::ScrollKindStripForward);
    auto start = [](QTimer* timer) {
        if (!timer->isActive())
            timer->start(10);
    };
    auto stopBoth = [this] {
        kindForwardTimer_->stop();
        kindBackTimer_->stop();
    };
    connect(back, &HoldLabel::leftPressed, this, [this, start] { start(kindBackTimer_); });
    connect(forward, &HoldLabel::leftPressed, this, [this, start] { start(kindForwardTimer_); });
    connect(back, &HoldLabel::leftReleased, this, stopBoth);
    connect(forward, &HoldLabel::leftReleased, this, stopBoth);
}

void ECardDesignerWindow::ScrollKindStripBack()
{
    kindStrip_->move(KindStripBackStep(kindStrip_->x(), kindStrip_->width(), kindFrame_->width()), kindStrip_->y());
}

void ECardDesignerWindow::ScrollKindStripForward()
{
    kindStrip_->move(KindStripForwardStep(kindStrip_->x(), kindStrip_->width(), kindFrame_->width()), kindStrip_->y());
}

void ECardDesignerWindow::BuildComponentCommands()
{
    struct Command {
        const char* name;
        const char* caption;
        QRect place;
        void (*run)();
    };
    const Command commands[] = {
        {"超级按钮14", "上移", {191, 491, 53, 23}, &MoveComponentUp},
        {"超级按钮4", "下移", {244, 491, 53, 23}, &MoveComponentDown},
        {"z_超级按钮16", "删除", {300, 491, 53, 23}, &DeleteComponent},
        {"z_超级按钮15", "复制", {353, 491, 53, 23}, &CopyComponent},
        {"z_超级按钮23", "粘贴", {406, 491, 53, 23}, &PasteComponent},
        {"超级按钮22", "位置调整", {461, 491, 76, 23}, &ShowAlignMenu},
    };
    for (const Command& c : commands) {
        QPushButton* b = MakeCommandButton(QString::fromUtf8(c.name), QString::fromUtf8(c.caption), c.place, this);
        b->setFocusPolicy(Qt::NoFocus); // the design surface keeps the keys
        connect(b, &QPushButton::clicked, this, c.run);
    }
}

void ECardDesignerWindow::EmbedSurface()
{
    // The card window lies at the holder's top-left corner: its client origin is
    // what the grips and the press positions are measured from.
    surface_ = new DesignSurfaceWindow(holder_);
    surface_->move(0, 0);
    surface_->SetInputHandler(this);
    surface_->show();
    SetCardWindowSurface(surface_);
    surfaceMenu_ = new QMenu(surface_);
    surfaceMenu_->setObjectName(QStringLiteral("位置调整"));
    for (const char* caption : {"左对齐", "右对齐", "上对齐", "下对齐", "横向居中", "纵向居中"}) {
        const QString text = QString::fromUtf8(caption);
        surfaceMenu_->addAction(text, this, [this, text] { AlignFromSurfaceMenu(text); });
    }
    ResetCanvasScroll();
}

CardSurfaceWindow* ECardDesignerWindow::CardSurface() const
{
    return surface_;
}

CardWindowChoices ECardDesignerWindow::WindowChoices() const
{
    return {WindowKind(), WindowShapeIndex(), int(gPageTabs.size())};
}

void ECardDesignerWindow::ShowWindowChoices(const CardWindowChoices& choices)
{
    ResetCanvasScroll();
    LoadWindowSettings(choices.windowKind, choices.shapeIndex);
    for (int i = int(gPageTabs.size()); i < choices.pageCount; ++i)
        if (!AddPage())
            break;
}

QPoint ECardDesignerWindow::ClientOrigin() const
{
    if (!surface_)
        return canvasFrame_->pos() + holder_->pos();
    return SurfaceClientOrigin(canvasFrame_->pos(), holder_->pos(), surface_->OuterSize(), surface_->ClientSize());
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
    ResetDesignerLists();
    int x = 0;
    for (int i = 1; i <= kKindCount; ++i) {
        auto* button =
            AddPictureButton(kindStrip_, "超级按钮13", KindCaption(i), DesignerIcon(i),
                             QRect(x, kKindPrototype.top(), kKindPrototype.width(), kKindPrototype.height()), false);
        const QString tag = QString::number(i);
        button->setProperty("tag", tag);
        button->show();
        x += button->width();
        connect(button, &QAbstractButton::clicked, this, [tag] { CreateComponent(tag); });
        gKindButtons.append(button);
    }
    kindStrip_->setGeometry(0, kindStrip_->y(), x + kKindPrototype.height(), kindStrip_->height());

    RunNewECardDialog();
    ShowSelection();
    if (gPageTabs.isEmpty())
        return;
    for (const ControlRef& tab : gPageTabs)
        qobject_cast<QAbstractButton*>(tab.data())->setChecked(false);
    qobject_cast<QAbstractButton*>(gPageTabs.first().data())->setChecked(true);
    gCurrentPage = gPageTabs.first()->property("tag").toString().toInt();
    ShowCurrentPageComponents();
    gSelectedComponent = -1;
    ShowSelection();
}

void ECardDesignerWindow::CloseCardProject()
{
    // The controls go before the window that holds them.
    for (int n = 1; n <= gComponents.size(); ++n) {
        ClearSelectionSlots();
        DestroyComponentControl(n);
    }
    for (const ControlRef& button : gKindButtons)
        delete button.data();
    for (const ControlRef& tab : gPageTabs)
        delete tab.data();
    if (CurrentCardWindowSurface() == surface_)
        SetCardWindowSurface(nullptr);
    delete surface_;
    surface_ = nullptr;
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
    if (!ConfirmExit(this)) {
        event->ignore();
        return;
    }
    CloseCardProject();
    QDialog::closeEvent(event);
    EndProgram(0);
}

namespace {

// Asks, then closes the project and starts the program again in the mode.
void LeaveForMode(ECardDesignerWindow* designer, const QString& question, int mode)
{
    if (!AskYesNo(question, QStringLiteral("询问"), designer))
        return;
    designer->CloseCardProject();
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
    // Our own help page beside the executable, shown by the desktop's viewer.
    OpenAddress(QUrl::fromLocalFile(ProgramPath(QStringLiteral("help/ecard.html"))), this);
}

void ECardDesignerWindow::StartTestRun()
{
    OpenNamedWindow(kTestRunFrameWindow);
    if (surface_)
        surface_->FocusSink()->setFocus();
}

void ECardDesignerWindow::OpenPublishDirectoryManager()
{
    gDialogFlag = 0;
    OpenNamedWindow(kVirtualPublishDirectoryWindow);
}

void ECardDesignerWindow::SaveProject()
{
    RunOperation(kSaveECardProjectOperation);
}

void ECardDesignerWindow::OutputCardFiles()
{
    RunOperation(kExportECardOperation);
}

void RegisterECardDesigner()
{
    RegisterWindowFactory(kECardDesignerWindow, [] {
        {
            ECardDesignerWindow designer;
            designer.InitDesignerWindow();
            RunModal(designer);
        }
        EndProgram(0); // leaving the designer ends the program
    });
    RegisterOperation(kAddPageOperation, [] {
        if (ECardDesignerWindow* designer = CurrentECardDesigner())
            designer->AddPage();
    });
}
