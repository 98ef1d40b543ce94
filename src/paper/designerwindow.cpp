#include "paper/designerwindow.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QCursor>
#include <QDesktopServices>
#include <QFontDatabase>
#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QTimer>
#include <QUrl>
#include <QWindow>
#include <cmath>

#include "document/paperproject.h"
#include "shell/projectfiles.h"
#include "document/state.h"
#include "document/undo.h"
#include "paper/designerwidgets.h"
#include "paper/paperstate.h"
#include "paper/toolfaces.h"
#include "platform/dialogs.h"
#include "platform/files.h"
#include "platform/imagebytes.h"
#include "shell/newproject.h"
#include "shell/placeholders.h"
#include "shell/smalldialogs.h"
#include "shell/startup.h"
#include "shell/state.h"
#include "shell/windowlook.h"

namespace {

constexpr QSize kWindowSize(808, 624);
constexpr int kTitleHeight = 72;
// Frame controls, positions relative to their parents.
constexpr QRect kTitleArea(0, 0, 460, 72);         // 透明标签3 on the window
constexpr QRect kTabFrame(16, 80, 776, 528);       // 选择夹1 on the window
constexpr QRect kWorkFrame(208, 112, 552, 392);    // 画板2 on 选择夹1
constexpr QRect kRulerHolder(0, 0, 536, 377);      // 画板1 on 画板2
constexpr QRect kCorner(0, 0, 23, 23);             // 图片框3 on 画板1
constexpr QPoint kHRulerHome(23, 0);               // 横尺 on 画板1, 20 high
constexpr QPoint kVRulerHome(0, 23);               // 纵尺 on 画板1, 23 wide
constexpr int kRulerLength = 2000;
constexpr QRect kViewport(23, 20, 513, 357);       // 画板3 on 画板1
constexpr int kCanvasHome = 5;                     // 显示画板 at (5, 5) in 画板3
constexpr QRect kVScroll(536, 0, 16, 377);         // 纵向滚动条1 on 画板2
constexpr QRect kHScroll(0, 376, 536, 16);         // 横向滚动条1 on 画板2
constexpr QRect kZoomBox(714, 87, 42, 20);         // 组合框1 on 选择夹1
constexpr QRect kBusyOverlay(444, 313, 120, 80);   // 外形框2 on the window
constexpr QRect kPanelArea(8, 112, 192, 392);      // the property panel on 选择夹1
constexpr int kRepaintMargin = 2;                  // canvas pixels around a region repaint

CardPrintHandler gCardPrintHandler;

// A card rectangle as canvas pixels at the current zoom.
QRect ScreenTarget(const CardRect& rect)
{
    const CardRect s = CardRectToScreen(rect, gZoomPercent);
    return {s.Left, s.Top, s.Width, s.Height};
}

QString DesignerTitle()
{
    return QStringLiteral("Veltrane名片设计系统");
}

// Card millimetres at the zoom drawn on a ruler strip: 0.01 mm board units turned
// into pixels at the screen's resolution.
double BoardUnitsToPixels(double units, double dpi)
{
    return units * dpi / 2540.0;
}

QImage DrawRulerPicture(bool horizontal, int zoomPercent, int zeroAt, double dpi)
{
    const QSize size = horizontal ? QSize(kRulerLength, 20) : QSize(23, kRulerLength);
    QImage picture(size, QImage::Format_RGB32);
    picture.fill(Qt::white);
    QPainter p(&picture);
    p.setPen(QColor(60, 60, 60));
    QFont font(QStringLiteral("宋体"));
    font.setPixelSize(8);
    p.setFont(font);
    const double step = zoomPercent / 10.0; // one card millimetre in canvas pixels
    auto px = [dpi](double units) { return BoardUnitsToPixels(units, dpi); };
    for (int n = 0; n <= 250; ++n) {
        const double at = zeroAt + n * step;
        const bool longTick = n % 10 == 0;
        const bool middleTick = !longTick && n % 5 == 0;
        if (horizontal) {
            const double start = px(longTick ? 150 : middleTick ? 350 : 450);
            p.drawLine(QPointF(at, start), QPointF(at, size.height()));
            if (longTick)
                p.drawText(QPointF(at + px(100), px(50) + 7), QString::number(n / 10));
        } else {
            const double start = px(longTick ? 210 : middleTick ? 410 : 510);
            p.drawLine(QPointF(start, at), QPointF(size.width(), at));
            if (longTick) {
                p.save();
                p.translate(px(360), at + px(100));
                p.rotate(90); // the labels run downwards
                p.drawText(QPointF(0, 0), QString::number(n / 10));
                p.restore();
            }
        }
    }
    p.setPen(QColor(150, 160, 175));
    if (horizontal)
        p.drawLine(0, size.height() - 1, size.width(), size.height() - 1);
    else
        p.drawLine(size.width() - 1, 0, size.width() - 1, size.height());
    return picture;
}

// 选择夹1: the tab page that holds the tool strip, the panel and the work area.
class TabFrame : public QFrame {
public:
    using QFrame::QFrame;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QColor(150, 170, 200));
        QLinearGradient ground(0, 0, 0, height());
        ground.setColorAt(0, QColor(252, 253, 255));
        ground.setColorAt(1, QColor(240, 244, 250));
        p.setBrush(ground);
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
        p.setPen(QColor(205, 215, 230));
        p.drawLine(8, 80, width() - 8, 80);
        // Frames of the panel and the work area.
        p.setPen(QColor(170, 185, 210));
        p.setBrush(Qt::white);
        p.drawRect(QRectF(kPanelArea).adjusted(-0.5, -0.5, 0.5, 0.5));
    }
};

// 画板遮蔽: covers the panel while nothing is selected.
class PanelCover : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QLinearGradient ground(0, 0, 0, height());
        ground.setColorAt(0, QColor(246, 248, 252));
        ground.setColorAt(1, QColor(232, 238, 247));
        p.fillRect(rect(), ground);
        p.setPen(QColor(205, 215, 230));
        p.drawRect(rect().adjusted(0, 0, -1, -1));
        const QImage emblem = DrawToolIcon(ToolIcon::InsertShape, 48, QColor(170, 188, 214));
        p.drawImage(QPointF((width() - 48) / 2.0, height() / 2.0 - 60), emblem);
        QFont font(QStringLiteral("宋体"));
        font.setPixelSize(12);
        p.setFont(font);
        p.setPen(QColor(120, 135, 160));
        p.drawText(QRect(0, height() / 2, width(), 40), Qt::AlignHCenter | Qt::AlignTop,
                   QStringLiteral("属性"));
    }
};

// 透明标签3: the title area; a left press moves the window.
class TitleArea : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void mousePressEvent(QMouseEvent* event) override { MoveWindowOnPress(window(), event); }
};

} // namespace

void SetCardPrintHandler(CardPrintHandler handler)
{
    gCardPrintHandler = std::move(handler);
}

PaperDesignerWindow::PaperDesignerWindow(QWidget* parent)
    : QDialog(parent, Qt::Window | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("PaperDesignerWindow"));
    setWindowTitle(DesignerTitle());
    setFixedSize(kWindowSize);
    BuildFrame();
    SetCardCanvas(this);
}

PaperDesignerWindow::~PaperDesignerWindow()
{
    if (CurrentCardCanvas() == this)
        SetCardCanvas(nullptr);
}

void PaperDesignerWindow::BuildFrame()
{
    background_ = DrawDesignerBackground(kWindowSize, kTitleHeight, DesignerTitle());
    ShapeByPicture(this, background_, kKeyMagenta);

    titleArea_ = new TitleArea(this);
    titleArea_->setObjectName(QStringLiteral("透明标签3"));
    titleArea_->setGeometry(kTitleArea);

    tabFrame_ = new TabFrame(this);
    tabFrame_->setObjectName(QStringLiteral("选择夹1"));
    tabFrame_->setGeometry(kTabFrame);

    BuildToolButtons();
    BuildPanelArea();
    BuildWorkArea();

    busyOverlay_ = MakeBusyBox(QStringLiteral("外形框2"), kBusyOverlay, QStringLiteral("处理中"), this,
                               QStringLiteral("图片框7"), QStringLiteral("标签24"));

    for (int i = 0; i < kGripCount; ++i)
        grips_[size_t(i)] = new GripLabel(Grip(i), this);

    processingMenu_ = new QMenu(this);
    processingMenu_->setObjectName(QStringLiteral("处理菜单"));
    // The alignment and picture-effect commands fill these.
    processingMenu_->addMenu(QStringLiteral("位置调整"))->setObjectName(QStringLiteral("位置调整"));
    processingMenu_->addMenu(QStringLiteral("图像处理"))->setObjectName(QStringLiteral("图像处理"));

    rulerTimer_ = new QTimer(this);
    rulerTimer_->setObjectName(QStringLiteral("时钟1"));
    rulerTimer_->setInterval(10);
    connect(rulerTimer_, &QTimer::timeout, this, &PaperDesignerWindow::TrackRulerCursor);
    rulerTimer_->start();
    auto* reserved = new QTimer(this);
    reserved->setObjectName(QStringLiteral("时钟2"));
    reserved->setInterval(900000);
    connect(reserved, &QTimer::timeout, this, [] { ReservedHook(); });
    reserved->start();
}

QAbstractButton* PaperDesignerWindow::AddToolButton(QWidget* parent, const QString& name,
                                                    const QString& caption, int icon,
                                                    QRect geometry, bool onDark)
{
    auto* button = new PictureButton(name, parent);
    button->setText(caption);
    button->setToolTip(caption);
    button->setGeometry(geometry);
    const ToolIcon which = ToolIcon(icon);
    button->SetFaces(DrawToolFace(geometry.size(), which, caption, 0, onDark),
                     DrawToolFace(geometry.size(), which, caption, 1, onDark),
                     DrawToolFace(geometry.size(), which, caption, 2, onDark));
    return button;
}

void PaperDesignerWindow::BuildToolButtons()
{
    struct Tool {
        const char* name;
        const char* caption;
        ToolIcon icon;
        void (PaperDesignerWindow::*command)();
        int gapBefore;
    };
    // The tool strip on 选择夹1. Insertion, restacking and the processing menu get
    // their commands with the property editors.
    static const Tool kStrip[] = {
        {"超级按钮8", "新建或打开项目", ToolIcon::NewOrOpen, &PaperDesignerWindow::NewOrOpenProject, 0},
        {"超级按钮7", "保存为项目或图片", ToolIcon::Save, &PaperDesignerWindow::SaveProjectOrPicture, 0},
        {"超级按钮18888", "打印输出", ToolIcon::Print, &PaperDesignerWindow::PrintCurrentCard, 0},
        {"超级按钮17", "批量制作功能", ToolIcon::Batch, &PaperDesignerWindow::OpenBatchProduction, 0},
        {"超级按钮4", "插入文字", ToolIcon::InsertText, nullptr, 8},
        {"超级按钮5", "插入图片", ToolIcon::InsertPicture, nullptr, 0},
        {"超级按钮6", "插入图形", ToolIcon::InsertShape, nullptr, 0},
        {"超级按钮9", "复制", ToolIcon::Copy, &PaperDesignerWindow::CopySelectedElement, 8},
        {"超级按钮23", "粘贴", ToolIcon::Paste, &PaperDesignerWindow::PasteElement, 0},
        {"超级按钮13", "删除", ToolIcon::Delete, &PaperDesignerWindow::DeleteSelectedElement, 0},
        {"超级按钮10", "下移", ToolIcon::MoveDown, nullptr, 0},
        {"超级按钮11", "上移", ToolIcon::MoveUp, nullptr, 0},
        {"超级按钮15", "撤销", ToolIcon::Undo, &PaperDesignerWindow::UndoEdit, 8},
        {"超级按钮16", "恢复", ToolIcon::Redo, &PaperDesignerWindow::RedoEdit, 0},
        {"超级按钮12", "处理菜单", ToolIcon::Menu, nullptr, 0},
    };
    // Fifteen buttons and three group gaps end 24 pixels inside the frame's right edge.
    constexpr int kStripButtonWidth = 48;
    int x = 8;
    for (const Tool& tool : kStrip) {
        x += tool.gapBefore;
        QAbstractButton* button =
            AddToolButton(tabFrame_, QString::fromUtf8(tool.name), QString::fromUtf8(tool.caption),
                          int(tool.icon), QRect(x, 8, kStripButtonWidth, 66), false);
        if (tool.command)
            connect(button, &QAbstractButton::clicked, this, tool.command);
        x += kStripButtonWidth;
    }
    // Mode, help and exit sit on the title band.
    static const Tool kTitle[] = {
        {"超级按钮18", "制作电子名片", ToolIcon::ECard, &PaperDesignerWindow::SwitchToECardMode, 0},
        {"超级按钮3", "说明书", ToolIcon::Help, &PaperDesignerWindow::OpenHelpFile, 0},
        {"超级按钮2", "退出软件", ToolIcon::Exit, &PaperDesignerWindow::ConfirmAndExit, 0},
    };
    x = kWindowSize.width() - 14 - 3 * 62;
    for (const Tool& tool : kTitle) {
        QAbstractButton* button =
            AddToolButton(this, QString::fromUtf8(tool.name), QString::fromUtf8(tool.caption),
                          int(tool.icon), QRect(x, 4, 62, 66), true);
        connect(button, &QAbstractButton::clicked, this, tool.command);
        x += 62;
    }
}

void PaperDesignerWindow::BuildPanelArea()
{
    // The property panel: the kind pages of 选择夹2 and the aspect lock. Their fields
    // come with the property editors; the cover hides the panel while nothing is
    // selected.
    kindPages_ = new QTabWidget(tabFrame_);
    kindPages_->setObjectName(QStringLiteral("选择夹2"));
    kindPages_->setGeometry(kPanelArea.adjusted(0, 96, 0, 0));
    kindPages_->tabBar()->hide();
    kindPages_->setDocumentMode(true);
    for (const char* caption : {"", "文本", "图片", "图形"})
        kindPages_->addTab(new QWidget, QString::fromUtf8(caption));
    fontList_ = new QComboBox(kindPages_->widget(1));
    fontList_->setObjectName(QStringLiteral("组合框83"));
    fontList_->setGeometry(72, 40, 112, 20);
    fontList_->hide();

    auto* lock = new QPushButton(QStringLiteral("锁定比例"), tabFrame_);
    lock->setObjectName(QStringLiteral("超级按钮888"));
    lock->setCheckable(true);
    lock->setAutoDefault(false); // Enter never presses it
    lock->setGeometry(kPanelArea.x() + 118, kPanelArea.y() + 60, 68, 24);
    lockRatio_ = lock;

    panelCover_ = new PanelCover(tabFrame_);
    panelCover_->setObjectName(QStringLiteral("画板遮蔽"));
    panelCover_->setGeometry(kPanelArea);
}

void PaperDesignerWindow::BuildWorkArea()
{
    workFrame_ = new QWidget(tabFrame_);
    workFrame_->setObjectName(QStringLiteral("画板2"));
    workFrame_->setGeometry(kWorkFrame);

    rulerHolder_ = new QWidget(workFrame_);
    rulerHolder_->setObjectName(QStringLiteral("画板1"));
    rulerHolder_->setGeometry(kRulerHolder);

    viewport_ = new QWidget(rulerHolder_);
    viewport_->setObjectName(QStringLiteral("画板3"));
    viewport_->setGeometry(kViewport);
    viewport_->setAutoFillBackground(true);
    QPalette ground = viewport_->palette();
    ground.setColor(QPalette::Window, QColor(176, 186, 200));
    viewport_->setPalette(ground);

    canvas_ = new CanvasBoard(this, viewport_);
    canvas_->move(kCanvasHome, kCanvasHome);

    hRuler_ = new RulerBoard(rulerHolder_);
    hRuler_->setObjectName(QStringLiteral("横尺"));
    hRuler_->setGeometry(QRect(kHRulerHome, QSize(520, 20)));
    vRuler_ = new RulerBoard(rulerHolder_);
    vRuler_->setObjectName(QStringLiteral("纵尺"));
    vRuler_->setGeometry(QRect(kVRulerHome, QSize(23, 488)));

    hMark_ = new QLabel(hRuler_);
    hMark_->setObjectName(QStringLiteral("标签18"));
    hMark_->setGeometry(0, 0, 2, 18);
    hMark_->setStyleSheet(QStringLiteral("background: #808080;"));
    vMark_ = new QLabel(vRuler_);
    vMark_->setObjectName(QStringLiteral("标签19"));
    vMark_->setGeometry(0, 0, 20, 2);
    vMark_->setStyleSheet(QStringLiteral("background: #808080;"));

    corner_ = new QLabel(rulerHolder_);
    corner_->setObjectName(QStringLiteral("图片框3"));
    corner_->setGeometry(kCorner);
    corner_->setStyleSheet(QStringLiteral("background: #e4eaf3; border-right: 1px solid #96a0af; "
                                          "border-bottom: 1px solid #96a0af;"));
    corner_->raise();

    vScroll_ = new QScrollBar(Qt::Vertical, workFrame_);
    vScroll_->setObjectName(QStringLiteral("纵向滚动条1"));
    vScroll_->setGeometry(kVScroll);
    connect(vScroll_, &QScrollBar::valueChanged, this, &PaperDesignerWindow::ScrollCanvasVertically);
    hScroll_ = new QScrollBar(Qt::Horizontal, workFrame_);
    hScroll_->setObjectName(QStringLiteral("横向滚动条1"));
    hScroll_->setGeometry(kHScroll);
    connect(hScroll_, &QScrollBar::valueChanged, this,
            &PaperDesignerWindow::ScrollCanvasHorizontally);

    auto* zoomCaption = new QLabel(QStringLiteral("缩放比率:"), tabFrame_);
    zoomCaption->setObjectName(QStringLiteral("透明标签2"));
    zoomCaption->setGeometry(kZoomBox.x() - 64, kZoomBox.y(), 62, kZoomBox.height());
    zoomCaption->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    zoomBox_ = new QComboBox(tabFrame_);
    zoomBox_->setObjectName(QStringLiteral("组合框1"));
    zoomBox_->setGeometry(kZoomBox);
    zoomBox_->setEditable(true);
    zoomBox_->setInsertPolicy(QComboBox::NoInsert);
    zoomBox_->addItems({QStringLiteral("100"), QStringLiteral("90"), QStringLiteral("75"),
                        QStringLiteral("50")});
    zoomBox_->setCurrentIndex(3);
    connect(zoomBox_, &QComboBox::activated, this, &PaperDesignerWindow::SelectZoom);
    connect(zoomBox_->lineEdit(), &QLineEdit::textEdited, this,
            &PaperDesignerWindow::ApplyTypedZoom);
    auto* percent = new QLabel(QStringLiteral("%"), tabFrame_);
    percent->setObjectName(QStringLiteral("透明标签1"));
    percent->setGeometry(kZoomBox.right() + 3, kZoomBox.y(), 14, kZoomBox.height());
}

void PaperDesignerWindow::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.drawImage(0, 0, background_);
}

void PaperDesignerWindow::keyPressEvent(QKeyEvent* event)
{
    // Escape and Enter must not close the designer the way they close a dialog.
    if (event->key() == Qt::Key_Escape || event->key() == Qt::Key_Return
        || event->key() == Qt::Key_Enter) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

// ---------------------------------------------------------------------------------
// Opening and layout

void PaperDesignerWindow::InitPaperDesigner()
{
    gZoomPercent = 50;
    RunNewPaperCardDialog();
    StartWithCurrentCard();
}

void PaperDesignerWindow::StartWithCurrentCard()
{
    gZoomPercent = 50;
    zoomBox_->setCurrentIndex(3);
    LayOutCanvasAndRulers();
    FillDesignerFontList();
    PushUndoSnapshot(gElements);
    gTriangleOrientation = 1;
}

void PaperDesignerWindow::FillDesignerFontList()
{
    fontList_->clear();
    fontList_->addItems(QFontDatabase::families());
    const int song = fontList_->findText(QStringLiteral("新宋体"));
    if (song >= 0)
        fontList_->setCurrentIndex(song);
}

void PaperDesignerWindow::SizeCanvasToCard()
{
    const QSize size = CanvasSizeFor(gCardSize, gZoomPercent);
    canvas_->move(kCanvasHome, kCanvasHome);
    canvas_->resize(size);
    canvas_->ResetPicture(size);
}

void PaperDesignerWindow::DrawRulers()
{
    const double dpi = logicalDpiX() > 0 ? logicalDpiX() : 96.0;
    // Tick 0 lies where the unscrolled canvas begins.
    const QPoint zero = kViewport.topLeft() + QPoint(kCanvasHome, kCanvasHome);
    hRuler_->resize(kRulerLength, 20);
    vRuler_->resize(23, kRulerLength);
    hRuler_->SetPicture(DrawRulerPicture(true, gZoomPercent, zero.x() - kHRulerHome.x(), dpi));
    vRuler_->SetPicture(DrawRulerPicture(false, gZoomPercent, zero.y() - kVRulerHome.y(), dpi));
}

void PaperDesignerWindow::LayOutCanvasAndRulers()
{
    DrawRulers();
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
    hRuler_->move(kHRulerHome);
    vRuler_->move(kVRulerHome);
    corner_->raise();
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
        vRuler_->move(kVRulerHome.x(), kVRulerHome.y() - position);
        corner_->raise();
    }
    LoadSelectionIntoPanel();
}

void PaperDesignerWindow::ScrollCanvasHorizontally(int position)
{
    if ((canvas_->width() - kCanvasHome) - viewport_->width() > 0) {
        canvas_->move(kCanvasHome - position, canvas_->y());
        hRuler_->move(kHRulerHome.x() - position, kHRulerHome.y());
        corner_->raise();
    }
    LoadSelectionIntoPanel();
}

void PaperDesignerWindow::TrackRulerCursor()
{
    const QPoint global = QCursor::pos();
    hMark_->move(hRuler_->mapFromGlobal(global).x(), 0);
    vMark_->move(0, vRuler_->mapFromGlobal(global).y());
}

QPoint PaperDesignerWindow::CanvasOrigin() const
{
    return canvas_->mapTo(this, QPoint(0, 0));
}

// ---------------------------------------------------------------------------------
// The canvas as the renderer sees it

QSize PaperDesignerWindow::CanvasPixelSize() const
{
    return canvas_->size();
}

void PaperDesignerWindow::PaintCardPicture(const QImage& picture, const QRect& canvasTarget)
{
    const QRect whole(QPoint(0, 0), canvas_->size());
    if (canvasTarget == whole) {
        canvas_->PaintPicture(picture, canvasTarget);
        return;
    }
    // A region's picture lands on whole canvas pixels, its edges truncated: the
    // pixels its card area only partly covers (and any ink a text throws past its
    // box) would keep what was there before, leaving specks behind a dragged or
    // resized element. So the canvas draws the card again under the target widened
    // by a small margin.
    RepaintCanvasPixels(canvasTarget.adjusted(-kRepaintMargin, -kRepaintMargin,
                                              kRepaintMargin, kRepaintMargin)
                        & whole);
}

void PaperDesignerWindow::RepaintCanvasPixels(const QRect& pixels)
{
    const CardRect card = WholeCardRect();
    const QSize canvasSize = canvas_->size();
    if (pixels.isEmpty() || card.Width <= 0 || card.Height <= 0 || canvasSize.isEmpty())
        return;
    // The scale of the whole-card picture, so both land on the same pixels.
    const double sx = double(canvasSize.width()) / card.Width;
    const double sy = double(canvasSize.height()) / card.Height;
    // One card unit more on every side feeds the smoothing at the edges.
    const int left = std::max(0, int(std::floor(pixels.left() / sx)) - 1);
    const int top = std::max(0, int(std::floor(pixels.top() / sy)) - 1);
    const int right = std::min(card.Width, int(std::ceil((pixels.right() + 1) / sx)) + 1);
    const int bottom = std::min(card.Height, int(std::ceil((pixels.bottom() + 1) / sy)) + 1);
    if (right <= left || bottom <= top)
        return;
    const CardRect area{left, top, right - left, bottom - top};
    const QImage picture = gElementList.RenderRegion(area, 0); // no undo snapshot
    canvas_->PaintPicture(picture, QRectF(left * sx, top * sy, area.Width * sx, area.Height * sy),
                          pixels);
}

const QImage& PaperDesignerWindow::CanvasPicture() const
{
    return canvas_->Picture();
}

void PaperDesignerWindow::PlaceResizeGrips(const CardRect& rect)
{
    const auto places = GripPositions(rect, gZoomPercent, CanvasOrigin());
    for (int i = 0; i < kGripCount; ++i) {
        grips_[size_t(i)]->move(places[size_t(i)]);
        grips_[size_t(i)]->raise();
    }
}

bool PaperDesignerWindow::HasSelection() const
{
    return !gElements.empty() && gSelectedElement >= 1 && gSelectedElement <= ElementCount();
}

void PaperDesignerWindow::LoadSelectionIntoPanel()
{
    gPanelSyncGuard = 1;
    if (!HasSelection()) {
        for (GripLabel* grip : grips_)
            grip->hide();
        panelCover_->show();
        panelCover_->raise();
        kindPages_->setCurrentIndex(0);
        gPanelSyncGuard = 0;
        return;
    }
    for (GripLabel* grip : grips_)
        grip->show();
    panelCover_->hide();
    PlaceResizeGrips(ElementAt(gSelectedElement).Rect);
    gPanelSyncGuard = 0;
}

void PaperDesignerWindow::RepaintArea(const CardRect& area, int skip)
{
    CardRect actual;
    const QImage picture = gElementList.RenderRegion(area, skip, &actual);
    if (!picture.isNull())
        PaintCardPicture(picture, ScreenTarget(actual));
}

// ---------------------------------------------------------------------------------
// Canvas mouse

void PaperDesignerWindow::SelectElementAtPoint(int x, int y)
{
    canvas_->setFocus(Qt::MouseFocusReason);
    const int hit = ElementIndexAt(gElements, x, y, gZoomPercent);
    if (hit == 0)
        return; // a press on empty canvas keeps the selection
    gCanvasDragging = 1;
    gPressX = x;
    gPressY = y;
    gElementList.SetSelectedElement(hit, ElementAt(hit));
    const CardRect& rect = ElementAt(hit).Rect;
    gLastSelectionRect = rect;
    const double z = gZoomPercent / 100.0;
    gGrabOffsetX = int(std::trunc(x - rect.Left * z));
    gGrabOffsetY = int(std::trunc(y - rect.Top * z));
    LoadSelectionIntoPanel();
}

void PaperDesignerWindow::DragSelectedElement(int x, int y)
{
    if (gCanvasDragging != 1 || !HasSelection())
        return;
    CardElement moved = ElementAt(gSelectedElement);
    moved.Rect.Left = ScreenToCard(x - gGrabOffsetX, gZoomPercent);
    moved.Rect.Top = ScreenToCard(y - gGrabOffsetY, gZoomPercent);
    gElementList.SetSelectedElement(gSelectedElement, moved);
    // Only the grips show the new place while the drag runs, on every third move.
    if (++gDragMoveCount < 3)
        return;
    gDragMoveCount = 0;
    PlaceResizeGrips(moved.Rect);
}

void PaperDesignerWindow::FinishCanvasDrag()
{
    const bool dragging = gCanvasDragging == 1;
    gCanvasDragging = 0;
    if (!dragging || !HasSelection())
        return;
    const CardRect now = ElementAt(gSelectedElement).Rect;
    CardRect newArea, oldArea;
    const QImage newPicture = gElementList.RenderRegion(now, -1, &newArea);
    const QImage oldPicture = gElementList.RenderRegion(gLastSelectionRect, gSelectedElement, &oldArea);
    if (!oldPicture.isNull())
        PaintCardPicture(oldPicture, ScreenTarget(oldArea));
    if (!newPicture.isNull())
        PaintCardPicture(newPicture, ScreenTarget(newArea));
    gLastSelectionRect = now;
    LoadSelectionIntoPanel();
}

void PaperDesignerWindow::PopUpMenuOnElement(int x, int y)
{
    if (!HasSelection())
        return;
    gPressX = x;
    gPressY = y;
    if (ZoomedRectContains(ElementAt(gSelectedElement).Rect, x, y, gZoomPercent))
        processingMenu_->popup(canvas_->mapToGlobal(QPoint(x, y)));
}

// ---------------------------------------------------------------------------------
// Grips

void PaperDesignerWindow::PressResizeGrip(Grip)
{
    gGripDragStarted = 1;
}

void PaperDesignerWindow::ResizeFromGrip(Grip grip)
{
    if (gGripDragStarted == 0)
        return;
    gGripDragStarted = 0;
    if (!HasSelection())
        return;
    CardElement& element = ElementAt(gSelectedElement);
    if (ClassifyKind(element.Kind) == ElementFamily::Text)
        return; // a text's size follows its font; the grip stays until the next refresh
    const QPoint home = GripPositions(element.Rect, gZoomPercent, CanvasOrigin())[size_t(grip)];
    const QPoint delta = grips_[size_t(grip)]->pos() - home;
    if (delta.isNull()) {
        LoadSelectionIntoPanel(); // a grip let go where it was changes nothing
        return;
    }
    const std::optional<CardRect> resized = ResizedRect(grip, element.Rect, delta, gZoomPercent);
    if (!resized) {
        LoadSelectionIntoPanel(); // dropped beyond the opposite side: all grips go back
        return;
    }
    element.Rect = *resized;
    gPanelSyncGuard = 1;
    ApplyResizeConstraints(element, lockRatio_->isChecked());
    gPanelSyncGuard = 0;
    LoadSelectionIntoPanel();
    RedrawSelectedElement(ElementAt(gSelectedElement));
}

// ---------------------------------------------------------------------------------
// Keys

void PaperDesignerWindow::HandleCanvasKeyDown(int key, Qt::KeyboardModifiers modifiers)
{
    ++gKeyRepeatCount;
    if ((modifiers & ~Qt::KeypadModifier) == Qt::ControlModifier) {
        switch (key) {
        case Qt::Key_Z: UndoEdit(); break;
        case Qt::Key_Y: RedoEdit(); break;
        case Qt::Key_C: CopySelectedElement(); break;
        case Qt::Key_V: PasteElement(); break;
        default: break;
        }
    }
    if (key == Qt::Key_Delete)
        DeleteSelectedElement();
}

void PaperDesignerWindow::NudgeSelectedElement(int key)
{
    if (!HasSelection()) {
        gKeyRepeatCount = 0;
        return;
    }
    if (key == Qt::Key_Left || key == Qt::Key_Up || key == Qt::Key_Right || key == Qt::Key_Down) {
        CardElement nudged = ElementAt(gSelectedElement);
        CardRect& r = nudged.Rect;
        if (key == Qt::Key_Left)
            r.Left -= gKeyRepeatCount;
        else if (key == Qt::Key_Up)
            r.Top -= gKeyRepeatCount;
        else if (key == Qt::Key_Right)
            r.Left += gKeyRepeatCount;
        else
            r.Top += gKeyRepeatCount;
        CommitSelectedElement(nudged);
        LoadSelectionIntoPanel();
    }
    gKeyRepeatCount = 0;
}

void PaperDesignerWindow::ResetKeyRepeatCount()
{
    gKeyRepeatCount = 0;
}

// ---------------------------------------------------------------------------------
// Element commands

void PaperDesignerWindow::CommitSelectedElement(const CardElement& element)
{
    if (gPanelSyncGuard == 1 || !HasSelection())
        return;
    ElementAt(gSelectedElement) = element;
    gPanelSyncGuard = 1;
    RedrawSelectedElement(ElementAt(gSelectedElement));
    gPanelSyncGuard = 0;
}

void PaperDesignerWindow::PlaceNewElement(const CardElement& element)
{
    gCanvasDragging = 0;
    gElementList.AppendElement(element);
    gElementList.SetSelectedElement(ElementCount(), element);
    RepaintArea(element.Rect, -1);
}

void PaperDesignerWindow::CopySelectedElement()
{
    if (HasSelection())
        gClipboardElement = ElementAt(gSelectedElement);
}

void PaperDesignerWindow::PasteElement()
{
    if (!gClipboardElement)
        return;
    CardElement pasted = *gClipboardElement;
    pasted.Rect.Left = 0;
    pasted.Rect.Top = 0;
    PlaceNewElement(pasted);
}

void PaperDesignerWindow::DeleteSelectedElement()
{
    if (!HasSelection())
        return;
    gCanvasDragging = 0;
    const CardRect area = ElementAt(gSelectedElement).Rect;
    gElementList.RemoveElement(gSelectedElement);
    RepaintArea(area, -1);
    LoadSelectionIntoPanel();
}

void PaperDesignerWindow::UndoEdit()
{
    ElementVector restored;
    if (!StepUndo(restored))
        return;
    gElements = std::move(restored);
    gSelectedElement = 0;
    gCanvasDragging = 0;
    RedrawWholeCard();
}

void PaperDesignerWindow::RedoEdit()
{
    ElementVector restored;
    if (!StepRedo(restored))
        return;
    gSelectedElement = 0;
    gElements = std::move(restored);
    gCanvasDragging = 0;
    RedrawWholeCard();
}

// ---------------------------------------------------------------------------------
// Tool strip commands

void PaperDesignerWindow::NewOrOpenProject()
{
    if (AskYesNo(QStringLiteral("是否要新建或打开其他项目?\r\n注意:此操作将会清空当前的项目."),
                 QStringLiteral("询问"), this))
        RestartWithMode(1);
}

void PaperDesignerWindow::SwitchToECardMode()
{
    if (AskYesNo(QStringLiteral("是否要进入电子名片制作模式?\r\n注意:此操作将会清空当前的项目."),
                 QStringLiteral("询问"), this))
        RestartWithMode(2);
}

void PaperDesignerWindow::ConfirmAndExit()
{
    if (!AskYesNo(QStringLiteral("是否要退出Veltrane名片设计系统?"), QStringLiteral("询问"), this))
        return;
    reject();
    EndProgram(0);
}

void PaperDesignerWindow::OpenHelpFile()
{
    // Our own help page beside the executable, shown by the desktop's viewer.
    QDesktopServices::openUrl(QUrl::fromLocalFile(ProgramPath(QStringLiteral("help/index.html"))));
}

void PaperDesignerWindow::SaveProjectOrPicture()
{
    gDialogText.clear();
    {
        SaveChoiceDialog choice(this);
        RunModal(choice);
    }
    const QString answer = gDialogText;
    gDialogText.clear();
    if (answer.isEmpty())
        return; // the chooser was closed without a choice
    busyOverlay_->show();
    busyOverlay_->raise();
    busyOverlay_->repaint();
    if (answer == QStringLiteral("项目"))
        SavePaperProject();
    else
        SaveCardPicture();
    busyOverlay_->hide();
    gDialogText.clear();
}

void PaperDesignerWindow::SaveCardPicture()
{
    QString path = AskSaveFile(QStringLiteral("保存为图片"), QStringLiteral("*.png;*.jpg"),
                               QString(), this);
    if (path.isEmpty())
        return;
    const QString suffix = QFileInfo(path).suffix().toLower();
    const bool jpeg = suffix == QLatin1String("jpg") || suffix == QLatin1String("jpeg");
    if (!jpeg && suffix != QLatin1String("png"))
        path += QStringLiteral(".png");
    const QImage card = gElementList.RenderCard(WholeCardRect());
    const QByteArray bytes = ImageToBytes(card, jpeg ? "JPEG" : "PNG");
    if (!bytes.isEmpty() && WriteFileAtomically(path, bytes))
        ShowMessage(QStringLiteral("图片已保存到 %1").arg(QDir::toNativeSeparators(path)),
                    QStringLiteral("提示"), this);
    else
        ShowMessage(QStringLiteral("图片保存失败,请检查文件名和文件夹是否可以写入."),
                    QStringLiteral("错误"), this);
}

void PaperDesignerWindow::PrintCurrentCard()
{
    // The whole card at card resolution, its size taken from the card size itself.
    const QImage card = gElementList.RenderCard(WholeCardRect());
    ReservedHook();
    if (gCardPrintHandler)
        gCardPrintHandler(card);
    else
        OpenNamedWindow(QStringLiteral("PrintLayoutWindow"));
}

void PaperDesignerWindow::OpenBatchProduction()
{
    BatchSourceDialog chooser(this);
    RunModal(chooser);
}

void RegisterPaperDesigner()
{
    RegisterWindowFactory(QStringLiteral("PaperDesignerWindow"), [] {
        {
            PaperDesignerWindow designer;
            designer.InitPaperDesigner();
            RunModal(designer);
        }
        EndProgram(0); // leaving the designer ends the program
    });
}
