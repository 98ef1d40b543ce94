#include "paper/designerwindow.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QTimer>
#include <algorithm>
#include <cmath>

#include "document/drawnpictures.h"
#include "document/state.h"
#include "document/undo.h"
#include "paper/canvascontroller.h"
#include "paper/designercommands.h"
#include "paper/designerframe.h"
#include "paper/designerlayout.h"
#include "paper/designerwidgets.h"
#include "paper/elementcommands.h"
#include "paper/elementeditors.h"
#include "paper/insertion.h"
#include "paper/pictureeffects.h"
#include "paper/propertypanel.h"
#include "paper/rulers.h"
#include "paper/state.h"
#include "platform/dialogs.h"
#include "shell/captionfit.h"
#include "shell/helppage.h"
#include "shell/namedcontrols.h"
#include "shell/namedentries.h"
#include "shell/newproject.h"
#include "shell/startup.h"
#include "shell/textpropertiesdialog.h"
#include "shell/toolfaces.h"
#include "shell/windowlook.h"
#include "shell/windownames.h"

using namespace designer;

namespace {

// The program's emblem, title and subtitle, drawn over the title band.
void DrawDesignerTitle(QImage& picture, const QString& title)
{
    QPainter p(&picture);
    // Emblem: two overlapping cards.
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(QPen(QColor(255, 255, 255), 1.5));
    p.setBrush(QColor(255, 255, 255, 60));
    p.drawRoundedRect(QRectF(22, 16, 40, 26), 3, 3);
    p.setBrush(QColor(255, 255, 255, 220));
    p.drawRoundedRect(QRectF(30, 26, 40, 26), 3, 3);
    p.setPen(QPen(QColor(28, 70, 132), 2));
    p.drawLine(QPointF(35, 34), QPointF(52, 34));
    p.drawLine(QPointF(35, 40), QPointF(62, 40));
    p.drawLine(QPointF(35, 45), QPointF(58, 45));
    DrawBandTitle(p, title, QStringLiteral("纸质名片设计"));
}

// The designer's window picture: a rounded body on magenta under a title band of
// kTitleHeight pixels with the program's emblem and title.
QImage DrawDesignerPicture()
{
    WindowBackground look;
    look.size = kWindowSize;
    look.radius = 12;
    look.groundTop = QColor(238, 243, 250);
    look.groundBottom = QColor(214, 224, 238);
    look.bandHeight = kTitleHeight;
    look.bandTop = QColor(58, 118, 190);
    look.bandBottom = QColor(28, 70, 132);
    look.outline = QColor(22, 58, 110);
    QImage picture = DrawWindowBackground(look);
    DrawDesignerTitle(picture, kProgramTitle);
    return picture;
}

} // namespace

PaperDesignerWindow::PaperDesignerWindow(QWidget* parent) : QDialog(parent, Qt::Window | Qt::FramelessWindowHint)
{
    setObjectName(kPaperDesignerWindow);
    setWindowTitle(kProgramTitle);
    setFixedSize(kWindowSize);
    background_ = DrawDesignerPicture();
    ShapeByPicture(this, background_, kKeyMagenta);

    PlaceNamed(new TitleArea(this), "透明标签3", kTitleArea);
    tabFrame_ = PlaceNamed(new TabFrame(this), "选择夹1", kTabFrame);

    BuildToolButtons();
    BuildPanelArea();
    BuildWorkArea();

    busyOverlay_ = MakeBusyBox(QStringLiteral("外形框2"), kBusyOverlay, QStringLiteral("处理中"), this,
                               QStringLiteral("图片框7"), QStringLiteral("标签24"));

    CanvasController::Parts parts;
    parts.canvas = canvas_;
    parts.viewport = viewport_;
    for (int i = 0; i < kGripCount; ++i)
        parts.grips[size_t(i)] = new GripLabel(Grip(i), this);
    parts.lockRatio = panel_->lockRatio;
    parts.processingMenu = new QMenu(this);
    parts.processingMenu->setObjectName(QStringLiteral("处理菜单"));
    FillProcessingMenu(parts.processingMenu);
    panel_->SetEffectsMenu(parts.processingMenu->findChild<QMenu*>(QStringLiteral("图像处理"))->menuAction());
    parts.panel = this;
    controller_ = new CanvasController(parts, this);
    connect(panel_->changePicture, &QAbstractButton::clicked, this, [] { ReplacePicture(); });

    auto* rulerTimer = new QTimer(this);
    rulerTimer->setObjectName(QStringLiteral("时钟1"));
    rulerTimer->setInterval(10);
    connect(rulerTimer, &QTimer::timeout, this, &PaperDesignerWindow::TrackRulerCursor);
    rulerTimer->start();
    auto* reserved = new QTimer(this);
    reserved->setObjectName(QStringLiteral("时钟2"));
    reserved->setInterval(900000);
    connect(reserved, &QTimer::timeout, this, [] { ReservedHook(); });
    reserved->start();

    SetCardCanvas(this);
    FitCaptions(this);
}

PaperDesignerWindow::~PaperDesignerWindow()
{
    if (CurrentCardCanvas() == this)
        SetCardCanvas(nullptr);
    // The child widgets outlive this body: while the base class takes them down,
    // focus moves and scroll bars reset. None of that may reach the window (no longer
    // a designer by then) or the helpers that call into it, so the helpers go first
    // (with their connections and event filters) and the window hears no child again.
    delete controller_;
    controller_ = nullptr;
    delete editors_;
    editors_ = nullptr;
    for (QObject* child : findChildren<QObject*>()) {
        child->disconnect(this);
        if (panel_ && child != panel_)
            child->disconnect(panel_);
    }
}

void PaperDesignerWindow::BuildToolButtons()
{
    using Command = void (*)(PaperDesignerWindow*);
    struct Tool {
        const char* name;
        const char* caption;
        DesignerIcon icon;
        Command command; // none: pressing the button does nothing
        int gapBefore;
    };
    // The tool strip on 选择夹1.
    static const Tool kStrip[] = {
        {"超级按钮8", "新建或打开项目", DesignerIcon::NewOrOpen, [](PaperDesignerWindow* w) { NewOrOpenProject(w); },
         0},
        {"超级按钮7", "保存为项目或图片", DesignerIcon::Save,
         [](PaperDesignerWindow* w) { SaveProjectOrPicture(w, w->busyOverlay_); }, 0},
        {"超级按钮18888", "打印输出", DesignerIcon::Print, [](PaperDesignerWindow*) { PrintCurrentCard(); }, 0},
        {"超级按钮17", "批量制作功能", DesignerIcon::Batch, [](PaperDesignerWindow* w) { OpenBatchProduction(w); }, 0},
        {"超级按钮4", "插入文字", DesignerIcon::InsertText, [](PaperDesignerWindow*) { InsertTextElement(); }, 8},
        {"超级按钮5", "插入图片", DesignerIcon::InsertPicture, [](PaperDesignerWindow*) { InsertPictureElement(); }, 0},
        {"超级按钮6", "插入图形", DesignerIcon::InsertShape, [](PaperDesignerWindow*) { InsertShapeElement(); }, 0},
        {"超级按钮9", "复制", DesignerIcon::Copy, [](PaperDesignerWindow*) { CopySelectedElement(); }, 8},
        {"超级按钮23", "粘贴", DesignerIcon::Paste, [](PaperDesignerWindow*) { PasteElement(); }, 0},
        {"超级按钮13", "删除", DesignerIcon::Delete, [](PaperDesignerWindow*) { DeleteSelectedElement(); }, 0},
        {"超级按钮10", "下移", DesignerIcon::MoveDown, [](PaperDesignerWindow*) { MoveElementDown(); }, 0},
        {"超级按钮11", "上移", DesignerIcon::MoveUp, [](PaperDesignerWindow*) { MoveElementUp(); }, 0},
        {"超级按钮15", "撤销", DesignerIcon::Undo, [](PaperDesignerWindow*) { UndoEdit(); }, 8},
        {"超级按钮16", "恢复", DesignerIcon::Redo, [](PaperDesignerWindow*) { RedoEdit(); }, 0},
        {"超级按钮12", "处理菜单", DesignerIcon::Menu,
         [](PaperDesignerWindow* w) { ShowProcessingMenu(w->findChild<QMenu*>(QStringLiteral("处理菜单"))); }, 0},
    };
    // Every caption of the strip is drawn at the one full size: a button whose caption
    // needs more room than kStripButtonWidth is made that much wider. The fifteen
    // buttons and three group gaps end inside the frame's right edge.
    int x = 8;
    for (const Tool& tool : kStrip) {
        x += tool.gapBefore;
        const QString caption = QString::fromUtf8(tool.caption);
        const int width = std::max(kStripButtonWidth, ToolFaceWidth(caption));
        QAbstractButton* button = AddPictureButton(tabFrame_, QString::fromUtf8(tool.name), caption, tool.icon,
                                                   QRect(x, 8, width, kToolButtonHeight), false);
        if (tool.command)
            connect(button, &QAbstractButton::clicked, this, [this, command = tool.command] { command(this); });
        x += width;
    }
    // Mode, help and exit sit on the title band.
    static const Tool kTitle[] = {
        {"超级按钮18", "制作电子名片", DesignerIcon::ECard, [](PaperDesignerWindow* w) { SwitchToECardMode(w); }, 0},
        {"超级按钮3", "说明书", DesignerIcon::Manual,
         [](PaperDesignerWindow* w) { OpenHelpPage(QStringLiteral("index.html"), QString(), w); }, 0},
        {"超级按钮2", "退出软件", DesignerIcon::Exit, [](PaperDesignerWindow* w) { ConfirmAndExit(w); }, 0},
    };
    x = kWindowSize.width() - 14 - 3 * kTitleButtonWidth;
    for (const Tool& tool : kTitle) {
        QAbstractButton* button = AddPictureButton(this, QString::fromUtf8(tool.name), QString::fromUtf8(tool.caption),
                                                   tool.icon, QRect(x, 4, kTitleButtonWidth, kToolButtonHeight), true);
        connect(button, &QAbstractButton::clicked, this, [this, command = tool.command] { command(this); });
        x += kTitleButtonWidth;
    }
}

void PaperDesignerWindow::BuildPanelArea()
{
    // The property panel with its editors; the cover hides it while nothing is
    // selected.
    panel_ = new PropertyPanel(tabFrame_, kPanelArea);
    editors_ = new ElementEditors(*panel_, this, this);

    panelCover_ = PlaceNamed(new PanelCover(tabFrame_), "画板遮蔽", kPanelArea);
}

void PaperDesignerWindow::BuildWorkArea()
{
    auto* workFrame = PlaceNamed(new QWidget(tabFrame_), "画板2", kWorkFrame);
    auto* rulerHolder = PlaceNamed(new QWidget(workFrame), "画板1", kRulerHolder);
    viewport_ = PlaceNamed(new QWidget(rulerHolder), "画板3", kViewport);
    viewport_->setAutoFillBackground(true);
    QPalette ground = viewport_->palette();
    ground.setColor(QPalette::Window, QColor(176, 186, 200));
    viewport_->setPalette(ground);

    canvas_ = new CanvasBoard(viewport_);
    canvas_->move(kCanvasHome, kCanvasHome);

    rulers_ = std::make_unique<DesignerRulers>(rulerHolder);

    vScroll_ = PlaceNamed(new QScrollBar(Qt::Vertical, workFrame), "纵向滚动条1", kVScroll);
    connect(vScroll_, &QScrollBar::valueChanged, this, &PaperDesignerWindow::ScrollCanvasVertically);
    hScroll_ = PlaceNamed(new QScrollBar(Qt::Horizontal, workFrame), "横向滚动条1", kHScroll);
    connect(hScroll_, &QScrollBar::valueChanged, this, &PaperDesignerWindow::ScrollCanvasHorizontally);

    AddLabel(tabFrame_, "透明标签2", QStringLiteral("缩放比率:"),
             QRect(kZoomBox.x() - 64, kZoomBox.y(), 62, kZoomBox.height()))
        ->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    zoomBox_ =
        AddChoice(tabFrame_, "组合框1",
                  {QStringLiteral("100"), QStringLiteral("90"), QStringLiteral("75"), QStringLiteral("50")}, kZoomBox);
    zoomBox_->setEditable(true);
    zoomBox_->setInsertPolicy(QComboBox::NoInsert);
    zoomBox_->setCurrentIndex(3);
    connect(zoomBox_, &QComboBox::activated, this, &PaperDesignerWindow::SelectZoom);
    connect(zoomBox_->lineEdit(), &QLineEdit::textEdited, this, &PaperDesignerWindow::ApplyTypedZoom);
    AddLabel(tabFrame_, "透明标签1", QStringLiteral("%"),
             QRect(kZoomBox.right() + 3, kZoomBox.y(), 14, kZoomBox.height()));
}

void PaperDesignerWindow::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.drawImage(0, 0, background_);
}

void PaperDesignerWindow::keyPressEvent(QKeyEvent* event)
{
    // Escape and Enter must not close the designer the way they close a dialog.
    if (event->key() == Qt::Key_Escape || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void PaperDesignerWindow::closeEvent(QCloseEvent* event)
{
    if (!ConfirmExit(this)) {
        event->ignore();
        return;
    }
    DropPicturesBeingDrawn(); // the card closes: its pictures on their way are not wanted
    QDialog::closeEvent(event);
    EndProgram(0);
}

// ---------------------------------------------------------------------------------
// Opening and layout

void PaperDesignerWindow::InitPaperDesigner()
{
    gZoomPercent = 50;
    // The designer is not laid out for a card until the chooser has given it one:
    // while the chooser opens a file the designer is no canvas, so the card is not
    // drawn there for nothing, and StartWithCurrentCard draws it once.
    SetCardCanvas(nullptr);
    RunNewPaperCardDialog();
    SetCardCanvas(this);
    StartWithCurrentCard();
}

void PaperDesignerWindow::StartWithCurrentCard()
{
    gZoomPercent = 50;
    zoomBox_->setCurrentIndex(3);
    LayOutCanvasAndRulers();
    panel_->FillFontList();
    PushUndoSnapshot(gElements);
    gTriangleOrientation = 1;
    panel_->ShowPadPreview(1);
}

void PaperDesignerWindow::SizeCanvasToCard()
{
    const QSize size = CanvasSizeFor(gCardSize, gZoomPercent);
    canvas_->move(kCanvasHome, kCanvasHome);
    canvas_->resize(size);
    canvas_->ResetPicture(size);
}

void PaperDesignerWindow::LayOutCanvasAndRulers()
{
    rulers_->Draw(gZoomPercent);
    TrackRulerCursor();
    SizeCanvasToCard();
    verticalMaximum_ = kCanvasHome + canvas_->height() - viewport_->height();
    horizontalMaximum_ = kCanvasHome + canvas_->width() - viewport_->width();
    {
        const QSignalBlocker blockV(vScroll_);
        const QSignalBlocker blockH(hScroll_);
        vScroll_->setRange(0, std::max(0, verticalMaximum_));
        hScroll_->setRange(0, std::max(0, horizontalMaximum_));
        vScroll_->setPageStep(viewport_->height());
        hScroll_->setPageStep(viewport_->width());
        vScroll_->setValue(0);
        hScroll_->setValue(0);
        vScroll_->setEnabled(verticalMaximum_ > 0);
        hScroll_->setEnabled(horizontalMaximum_ > 0);
    }
    RedrawWholeCard();
}

void PaperDesignerWindow::SelectZoom(int itemIndex)
{
    if (itemIndex < 0)
        return;
    gZoomPercent = int(std::trunc(zoomBox_->itemText(itemIndex).toDouble()));
    LayOutCanvasAndRulers();
}

void PaperDesignerWindow::ApplyTypedZoom(const QString& text)
{
    const TypedZoom typed = ParseTypedZoom(text);
    if (typed.replaced)
        zoomBox_->setEditText(QStringLiteral("100"));
    gZoomPercent = typed.zoom;
    LayOutCanvasAndRulers();
}

void PaperDesignerWindow::ScrollCanvasVertically(int position)
{
    if ((canvas_->height() - kCanvasHome) - viewport_->height() > 0) {
        canvas_->move(canvas_->x(), kCanvasHome - position);
        rulers_->ScrollVertically(position);
    }
    LoadSelectionIntoPanel();
}

void PaperDesignerWindow::ScrollCanvasHorizontally(int position)
{
    if ((canvas_->width() - kCanvasHome) - viewport_->width() > 0) {
        canvas_->move(kCanvasHome - position, canvas_->y());
        rulers_->ScrollHorizontally(position);
    }
    LoadSelectionIntoPanel();
}

void PaperDesignerWindow::TrackRulerCursor()
{
    rulers_->TrackCursor();
}

// ---------------------------------------------------------------------------------
// The canvas as the renderer sees it

QSize PaperDesignerWindow::CanvasPixelSize() const
{
    return canvas_->size();
}

void PaperDesignerWindow::PaintCardPicture(const QImage& picture, const QRect& canvasTarget)
{
    canvas_->PaintCardPicture(picture, canvasTarget);
}

void PaperDesignerWindow::PlaceResizeGrips(const CardRect& rect)
{
    controller_->PlaceResizeGrips(rect);
}

void PaperDesignerWindow::LoadSelectionIntoPanel()
{
    // A refresh that starts while the guard is set (inside a commit or another
    // refresh) is nested: it writes only the choices. The guard gets back the value
    // it had, so an outer refresh's later writes stay guarded.
    const bool nested = gPanelSyncGuard == 1;
    const QScopedValueRollback guard(gPanelSyncGuard, 1);
    if (!HasSelectedElement()) {
        controller_->ShowGrips(false);
        panelCover_->show();
        panelCover_->raise();
        panel_->ShowNothing();
        return;
    }
    controller_->ShowGrips(true);
    panelCover_->hide();
    const CardElement element = ElementAt(gSelectedElement);
    panel_->ShowElement(element, nested);
    controller_->PlaceResizeGrips(element.Rect);
}

void RegisterPaperDesigner()
{
    RegisterTextPropertiesDialog();
    RegisterNamedEntry(kPaperDesignerWindow, [] {
        {
            PaperDesignerWindow designer;
            designer.InitPaperDesigner();
            RunModal(designer);
        }
        EndProgram(0); // leaving the designer ends the program
    });
}
