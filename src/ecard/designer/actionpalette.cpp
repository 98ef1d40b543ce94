/*
 * Shows a small frameless tool window with the ten action kinds as a grid of icons, three to a
 * row, scrolled by two arrow strips. ShowActionPalette keeps one palette, placed beside the
 * anchor, and installs the handler a pick runs. Clicking an icon puts the kind's name in
 * gDialogText, hides the palette, runs the handler and then clears gDialogText and gDialogBytes.
 * BuildPalette deletes the icons recorded in gPaletteIcons and lays out new ones. The component
 * tab stays hidden and lists nothing.
 */
#include "ecard/designer/actionpalette.h"

#include <QFontInfo>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <algorithm>

#include "ecard/designer/actionkinds.h"
#include "ecard/designer/designerpictures.h"
#include "ecard/designer/heldarrows.h"
#include "ecard/designer/state.h"
#include "platform/dialogs.h"
#include "platform/imagebytes.h"
#include "shell/captionfit.h"
#include "shell/controltag.h"
#include "shell/presslabel.h"
#include "shell/state.h"
#include "shell/windowlook.h"

namespace {

// While a strip is held, the grid moves 5 pixels every 10 ms; captions may shrink no further than
// 8 pixels.
constexpr int kScrollStep = 5;
constexpr int kScrollInterval = 10;
constexpr int kIconSide = 32;
constexpr int kSmallestCaptionPixels = 8;

// One palette at a time; the QPointer reads null once that window has been destroyed.
QPointer<ActionPaletteWindow> shownPalette;

// The palette's ink, of its icons and its scroll arrows.
const QColor kPaletteInk(30, 74, 138);

// The icon of action kind tag and its ink: leaving the program is red, browsing and
// playing take the pictures of the browser and media component kinds.
struct KindIcon {
    DesignerIcon icon;
    QColor ink;
};
KindIcon IconOfKind(ActionKind kind)
{
    switch (kind) {
        case ActionKind::SendMail: return {DesignerIcon::SendMail, kPaletteInk};
        case ActionKind::ExitProgram: return {DesignerIcon::Exit, QColor(196, 48, 40)};
        case ActionKind::Delay: return {DesignerIcon::Delay, kPaletteInk};
        case ActionKind::MessageBox: return {DesignerIcon::MessageBox, kPaletteInk};
        case ActionKind::OpenFile: return {DesignerIcon::OpenFile, kPaletteInk};
        case ActionKind::OpenFolder: return {DesignerIcon::OpenFolder, kPaletteInk};
        case ActionKind::SubmitData: return {DesignerIcon::SubmitData, kPaletteInk};
        case ActionKind::BrowseWeb: return {DesignerIcon::Browser, kIconInk};
        case ActionKind::PlayMedia: return {DesignerIcon::Media, kIconInk};
        case ActionKind::JumpToPage: break;
    }
    // Reached by 页面跳转 and by any number outside the enum, so an unknown tag draws the page-jump
    // icon.
    return {DesignerIcon::JumpToPage, kPaletteInk};
}

// Tags 1 to 7 are drawn at the icon side; browsing, playing and the page jump are
// drawn at 48 and scaled down by RenderPaletteIcon.
QImage IconOfTag(int tag)
{
    const KindIcon kind = IconOfKind(ActionKind(tag));
    // Tags below 8 are drawn at 32 directly; tags 8 to 10 are drawn at 48, saved as PNG and passed
    // through RenderPaletteIcon down to 32.
    if (tag < int(ActionKind::BrowseWeb))
        return DrawDesignerIcon(kind.icon, kIconSide, kind.ink);
    return ImageFromOwnBytes(RenderPaletteIcon(ImageToBytes(DrawDesignerIcon(kind.icon, 48, kind.ink), "PNG")));
}

// The captions' one font: the palette's 9-point Song face, or, when a caption would
// not fit the icon's width in it, the largest pixel size at which every caption fits.
QFont PaletteCaptionFont(const QStringList& captions, int width)
{
    const auto fits = [&](const QFont& font) {
        const QFontMetrics metrics(font);
        return std::all_of(captions.begin(), captions.end(),
                           [&](const QString& caption) { return metrics.horizontalAdvance(caption) <= width; });
    };
    QFont font = SongFont(9);
    // Each step goes one pixel smaller until all captions fit. At 96 dpi, 9 points is 12 pixels,
    // so the loop tries 11, 10, 9 and 8 and stops at 8 even if a caption still overflows. When the
    // 9-point face already fits, or there are no captions, the loop does not run.
    for (int pixels = QFontInfo(font).pixelSize() - 1; !fits(font) && pixels >= kSmallestCaptionPixels; --pixels)
        font = SongFont(pixels, false, FontUnit::Pixels);
    return font;
}

// One icon of the grid: the 32 x 32 picture over its caption, a label across the
// icon's whole width.
class PaletteIcon : public QWidget {
public:
    PaletteIcon(ActionPaletteWindow* palette, QWidget* parent) : QWidget(parent), palette_(palette)
    {
        setObjectName(QStringLiteral("超级按钮2"));
        setCursor(Qt::PointingHandCursor);
        caption_ = new QLabel(this);
        caption_->setObjectName(QStringLiteral("caption"));
        caption_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        // The label lets mouse events through, so the release reaches the icon widget.
        caption_->setAttribute(Qt::WA_TransparentForMouseEvents);
        QPalette ink = caption_->palette();
        ink.setColor(QPalette::WindowText, QColor(30, 40, 60));
        caption_->setPalette(ink);
    }
    void Set(const QImage& icon, const QString& caption, const QFont& font)
    {
        icon_ = icon;
        caption_->setFont(font);
        caption_->setText(caption);
        // Uses the current size, so Set must follow resize; the caption fills the area from 36
        // pixels down.
        caption_->setGeometry(0, kCaptionTop, width(), height() - kCaptionTop);
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        // The highlight follows the mouse because enter and leave both repaint.
        if (underMouse())
            p.fillRect(rect(), QColor(214, 226, 244));
        p.drawImage(QPoint((width() - icon_.width()) / 2, 3), icon_);
    }
    void enterEvent(QEnterEvent*) override { update(); }
    void leaveEvent(QEvent*) override { update(); }
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        // A release outside the icon, after dragging off it, picks nothing.
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
            palette_->PickPaletteIcon(this);
    }

private:
    static constexpr int kCaptionTop = 36;
    ActionPaletteWindow* palette_;
    QImage icon_;
    QLabel* caption_ = nullptr;
};

QImage StripArrow(bool up)
{
    QImage picture(12, 8, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(kPaletteInk);
    p.drawPolygon(up ? QPolygonF({QPointF(0, 8), QPointF(6, 0), QPointF(12, 8)})
                     : QPolygonF({QPointF(0, 0), QPointF(6, 8), QPointF(12, 0)}));
    return picture;
}

QImage CloseMark()
{
    QImage picture(12, 12, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::white, 2, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(2, 2), QPointF(10, 10));
    p.drawLine(QPointF(10, 2), QPointF(2, 10));
    return picture;
}

QToolButton* TabButton(const QString& name, const QString& caption, const QRect& place, QWidget* parent)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    button->setText(caption);
    button->setCheckable(true);
    button->setAutoRaise(true);
    button->setGeometry(place);
    button->setStyleSheet(QStringLiteral("QToolButton { color: white; border: none; }"
                                         "QToolButton:checked { color: #1e4a8a; background: #f0f4fa;"
                                         " border-top-left-radius: 6px; border-top-right-radius: 6px; }"));
    return button;
}

} // namespace

// Returns an empty array when the bytes do not decode. Otherwise the picture is stretched smoothly
// to fill a transparent 32 x 32 board, whatever its aspect ratio, and the board is returned as
// PNG.
QByteArray RenderPaletteIcon(const QByteArray& picture)
{
    const QImage source = ImageFromOwnBytes(picture);
    if (source.isNull())
        return {};
    QImage board(kIconSide, kIconSide, QImage::Format_ARGB32_Premultiplied); // 临时画板
    board.fill(Qt::transparent);
    QPainter p(&board);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(QRect(0, 0, kIconSide, kIconSide), source);
    // The painter must end before the board is encoded.
    p.end();
    return ImageToBytes(board, "PNG");
}

ActionPaletteWindow::ActionPaletteWindow(QWidget* owner) : QWidget(owner, Qt::Tool | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("ActionPaletteWindow"));
    setFixedSize(201, 201);
    FitCaptions(this);
    // The background is drawn at the fixed 201 x 201 size and also gives the window its shape,
    // using the magenta key colour.
    background_ = DrawWindowPicture(size(), kKeyMagenta, QString());
    ShapeByPicture(this, background_, kKeyMagenta);

    actionTab_ = TabButton(QStringLiteral("图形按钮1"), QStringLiteral("点击事件"), {10, 4, 76, 36}, this);
    actionTab_->setChecked(true);
    componentTab_ = TabButton(QStringLiteral("图形按钮2"), QStringLiteral("组件"), {87, 4, 80, 36}, this);
    // Hidden, although its handler would still rebuild the grid with no icons.
    componentTab_->hide();
    connect(actionTab_, &QAbstractButton::clicked, this, [this] {
        actionTab_->setChecked(true);
        componentTab_->setChecked(false);
        BuildPalette();
    });
    connect(componentTab_, &QAbstractButton::clicked, this, [this] {
        actionTab_->setChecked(false);
        componentTab_->setChecked(true);
        BuildPalette();
    });

    auto* upStrip = new PressLabel(QStringLiteral("透明标签2"), QRect(8, 37, 184, 19), this);
    upStrip->SetPicture(StripArrow(true));
    auto* downStrip = new PressLabel(QStringLiteral("透明标签3"), QRect(8, 176, 184, 19), this);
    downStrip->SetPicture(StripArrow(false));
    auto* closeSpot = new PressLabel(QStringLiteral("透明标签1"), QRect(173, 8, 24, 24), this);
    closeSpot->SetPicture(CloseMark());
    // Closing only hides the window, so ShowActionPalette reuses the same palette next time.
    connect(closeSpot, &PressLabel::pressed, this, &QWidget::hide);

    viewport_ = new QWidget(this);
    viewport_->setObjectName(QStringLiteral("画板1"));
    viewport_->setGeometry(11, 59, 178, 115);
    content_ = new QWidget(viewport_);
    content_->setObjectName(QStringLiteral("画板2"));
    content_->setGeometry(0, 0, 178, 115);
    // The hidden template's 57 x 55 size sets the size of every icon and the width the captions
    // must fit.
    template_ = new QWidget(content_);
    template_->setObjectName(QStringLiteral("超级按钮2"));
    template_->setGeometry(2, 1, 57, 55);
    template_->hide();

    upTimer_ = new QTimer(this);
    upTimer_->setObjectName(QStringLiteral("时钟1"));
    downTimer_ = new QTimer(this);
    downTimer_->setObjectName(QStringLiteral("时钟2"));
    // The held strips drive the two timers at the 10 ms interval, which call the two scroll steps.
    StepThenRepeatWhileHeld(
        upStrip, downStrip, upTimer_, downTimer_, kScrollInterval, [this] { ScrollTowardsFirstRow(); },
        [this] { ScrollTowardsLastRow(); });

    gPaletteIcons.clear();
    BuildPalette();
}

void ActionPaletteWindow::BuildPalette()
{
    // The icons are owned by content_; they are deleted here so that a rebuild never leaves old
    // ones behind.
    for (const ControlRef& icon : std::as_const(gPaletteIcons))
        delete icon.data();
    gPaletteIcons.clear();

    // The component tab stays hidden and lists nothing.
    const int count = actionTab_->isChecked() ? kActionKindCount : 0;
    QStringList captions;
    for (int tag = 1; tag <= count; ++tag)
        captions << ActionKindName(tag);
    const QFont captionFont = PaletteCaptionFont(captions, template_->width());
    int x = 0, y = 0;
    for (int tag = 1; tag <= count; ++tag) {
        auto* icon = new PaletteIcon(this, content_);
        icon->resize(template_->size());
        // Wraps after three icons: x reaches 3 * (57 + 3) = 180, and y grows by 58. Tags 1 to 3
        // sit at y 0, 4 to 6 at 58, 7 to 9 at 116 and tag 10 at 174.
        if (x == 3 * (icon->width() + 3)) {
            x = 0;
            y += icon->height() + 3;
        }
        icon->move(x, y);
        x += icon->width() + 3;
        SetControlTag(icon, tag);
        icon->Set(IconOfTag(tag), captions[tag - 1], captionFont);
        icon->show();
        gPaletteIcons.append(icon);
    }
    // With ten icons the grid is 174 + 55 = 229 high, taller than the 115-pixel viewport, so it
    // can scroll; an empty grid keeps the template's height.
    content_->setGeometry(0, 0, content_->width(), count > 0 ? y + template_->height() : template_->height());
}

void ActionPaletteWindow::PickPaletteIcon(QWidget* icon)
{
    // Actions go to the component the owner's 控件 page shows.
    const QWidget* owner = parentWidget();
    const auto* tabs = owner ? owner->findChild<QTabWidget*>(QStringLiteral("选择夹2")) : nullptr;
    // Unless the owner's 选择夹2 shows index 1, the pick is dropped: both dialog globals are cleared
    // and the handler does not run.
    if (!tabs || tabs->currentIndex() != 1) {
        gDialogText.clear();
        gDialogBytes.clear();
        hide();
        return;
    }
    // The icon's control tag is its kind tag, turned into the kind name the editor expects.
    gDialogText = ActionKindName(ControlTagNumber(icon));
    hide();
    if (onPick_)
        onPick_();
    // The handler has returned by now (RunActionEditor is modal), so the globals are cleared for
    // the next pick.
    gDialogText.clear();
    gDialogBytes.clear();
}

void ActionPaletteWindow::ScrollTowardsFirstRow()
{
    // Moves the grid down until its top is back at 0; it moves only in 5-pixel steps from 0, so it
    // stops exactly there.
    if (content_->height() > viewport_->height() && content_->y() + kScrollStep <= 0)
        content_->move(content_->x(), content_->y() + kScrollStep);
}

void ActionPaletteWindow::ScrollTowardsLastRow()
{
    // Moves the grid up while its bottom is below the viewport's. With 229 rows of height, it
    // stops at y = -115, where the bottom is at 114.
    if (content_->height() > viewport_->height() && content_->y() + content_->height() > viewport_->height())
        content_->move(content_->x(), content_->y() - kScrollStep);
}

void ActionPaletteWindow::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.drawImage(0, 0, background_);
}

void ActionPaletteWindow::mousePressEvent(QMouseEvent* event)
{
    // Dragging anywhere on the background moves the window.
    MoveWindowOnPress(this, event);
}

ActionPaletteWindow* ShowActionPalette(QWidget* anchor, std::function<void()> onPick)
{
    // Created once, owned by the first anchor's window; later calls reuse it even for another
    // anchor.
    if (!shownPalette)
        shownPalette = new ActionPaletteWindow(anchor ? anchor->window() : nullptr);
    // Each call replaces the handler of the previous one.
    shownPalette->SetPickHandler(std::move(onPick));
    shownPalette->show();
    shownPalette->raise();
    if (anchor)
        shownPalette->move(anchor->mapToGlobal(QPoint(anchor->width(), anchor->height())) + QPoint(4, 8));
    return shownPalette;
}
