/*
 * Implements the nine component controls behind the designer's cards. ComponentControl keeps the
 * kind number and tag, clamps every rectangle it is given, and toggles mouse and focus between
 * design and run mode. Clone makes a same-kind control through MakeComponentControl, copies the
 * shared widget state, lets the virtual CopySettings take over the kind's own fields, and resizes
 * last. The picture box and the graphic button draw decoded pictures through ShownPicture holders,
 * which repaint through their OnLanded callbacks and stop waiting when hidden. A copied picture
 * box keeps the source's decode and uses it at its first paint only if it is shown at the same
 * device size.
 */
#include "ecard/designer/componentcontrols.h"

#include <QPainter>
#include <QPainterPath>
#include <QStyleOptionButton>
#include <QStyleOptionFrame>
#include <memory>

#include "ecard/designer/designergeometry.h"
#include "platform/colour.h"
#include "shell/inputhold.h"

namespace {

// Key colour of graphic button faces: any pixel with exactly this red, green and blue becomes
// fully transparent.
const QColor kMagenta(255, 0, 255);

// Alpha plays no part in the match: 0xFFFF00FF and 0x80FF00FF both become 0, which is transparent
// black.
QImage KeyedOut(const QImage& picture)
{
    // After the conversion every scan line holds 32-bit QRgb values, so the reinterpret_cast below
    // reads whole pixels.
    QImage out = picture.convertToFormat(QImage::Format_ARGB32);
    const QRgb key = kMagenta.rgb();
    for (int y = 0; y < out.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < out.width(); ++x) {
            if ((line[x] & 0x00FFFFFF) == (key & 0x00FFFFFF))
                line[x] = 0;
        }
    }
    return out;
}

// A face's magenta keyed out, as the pictures kept know it.
constexpr PicturePreparation kKeyedOutFace{1, KeyedOut};

// Unchecked downcast for CopySettings. Clone builds the copy with MakeComponentControl from the
// source's own kind number, so other has the same class as the control being filled.
template <class T> const T& Same(const ComponentControl& other)
{
    return static_cast<const T&>(other);
}

} // namespace

// ---------------------------------------------------------------------------------

ComponentControl::ComponentControl(int kindNumber, QWidget* parent) : QWidget(parent), kind_(kindNumber)
{
    // Every control starts in design mode: presses pass through to the surface beneath, and the
    // control never takes focus.
    SetRunMode(false);
}

void ComponentControl::SetRect(const QRect& rect)
{
    // The rectangle passes through ClampComponentRect before it becomes the geometry, so Rect()
    // can differ from what was passed.
    setGeometry(ClampComponentRect(rect));
}

// The order matters. The copy is hidden at once so it never shows at its constructor's default
// size. Tag, enabled state and font are copied here, and only the kind's own fields through
// CopySettings. The resize comes last so it overrides the constructor's size. The position is not
// copied.
ComponentControl* ComponentControl::Clone(QWidget* parent) const
{
    ComponentControl* copy = MakeComponentControl(kind_, parent);
    copy->hide();
    copy->setObjectName(objectName());
    copy->tag_ = tag_;
    copy->setEnabled(isEnabled());
    copy->setFont(font());
    copy->CopySettings(*this);
    copy->resize(size());
    return copy;
}

void ComponentControl::SetRunMode(bool on)
{
    // With run mode off the control is transparent to the mouse, so every press reaches the design
    // surface; only run mode gives it StrongFocus.
    setAttribute(Qt::WA_TransparentForMouseEvents, !on);
    setFocusPolicy(on ? Qt::StrongFocus : Qt::NoFocus);
}

// ---------------------------------------------------------------------------------

PictureBoxControl::PictureBoxControl(QWidget* parent) : ComponentControl(1, parent)
{
    resize(100, 100);
    // When a decode handed to shown_ lands, the control is redrawn with it.
    shown_.OnLanded([this] { update(); });
}

void PictureBoxControl::SetPicture(const QByteArray& bytes)
{
    bytes_ = bytes;
    // Dropping both the held decode and any inherited one makes the next paint decode the new
    // bytes.
    shown_.Forget();
    inherited_ = {};
    update();
}

void PictureBoxControl::CopySettings(const ComponentControl& other)
{
    const auto& o = Same<PictureBoxControl>(other);
    bytes_ = o.bytes_;
    // Shown at the same size (a copy on the test run's card), it shows the source's
    // decode; at another size it is decoded again at its own.
    shown_.Forget();
    // The source's pixels are parked in inherited_ and judged only at paint time, after Clone has
    // resized this control.
    inherited_ = o.shown_.Pixels();
}

void PictureBoxControl::TakeInheritedPicture()
{
    const QSize shown = ShownSize();
    // The inherited decode is used only if it is non-null, was made for exactly the current shown
    // size, and shown_.Holds reports false. It is cleared in every case, so it has one chance: the
    // first paint.
    if (!inherited_.image.isNull() && inherited_.shown == shown && !shown_.Holds(*this, shown))
        shown_.Share(*this, inherited_);
    inherited_ = {};
}

QSize PictureBoxControl::ShownSize() const
{
    return ShownSizeOf(size(), *this);
}

QSize PictureBoxControl::ShownSizeOf(QSize size, const QWidget& card)
{
    // Device pixels are the logical size times the device pixel ratio, rounded by toSize: 100x100
    // at 1.5 gives 150x150.
    return (QSizeF(size) * card.devicePixelRatioF()).toSize();
}

bool PictureBoxControl::TakePicture(const QByteArray& bytes, QSize shown, QImage decoded)
{
    // SetPicture clears the old state first. The result is true only when Hold gives back a
    // non-null image for the shown size.
    SetPicture(bytes);
    return !shown_.Hold(*this, bytes_, shown, QRect(), std::move(decoded)).isNull();
}

void DecodeForPictureBox(const QByteArray& bytes, QSize shown, std::function<void(QImage)> then)
{
    // A shared pointer lets the pool task and the follow-up reach the same image: the first lambda
    // fills it, and the second moves it into then.
    auto decoded = std::make_shared<QImage>();
    AfterPoolWork([bytes, shown, decoded] { *decoded = ShownPicture::Decoded(bytes, shown); },
                  [decoded, then = std::move(then)] { then(std::move(*decoded)); });
}

void PictureBoxControl::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    // Made at the size it is shown, again whenever that changes (meanwhile what is at
    // hand, stretched); the bytes stay as the file gave them.
    TakeInheritedPicture();
    // A null image from For, for empty or undecodable bytes, falls through to the dashed
    // placeholder.
    const QImage& image = shown_.For(*this, bytes_, ShownSize());
    if (!image.isNull()) {
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        // The image is made for device pixels and drawn into the logical rect, so at the shown
        // size it maps one to one; any other size is stretched.
        p.drawImage(rect(), image);
        return;
    }
    p.setPen(QPen(QColor(150, 160, 180), 1, Qt::DashLine));
    // The -1 adjustment keeps the one-pixel pen's right and bottom edges inside the widget.
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}

// ---------------------------------------------------------------------------------

TextLabelControl::TextLabelControl(QWidget* parent) : ComponentControl(2, parent)
{
    resize(80, 20);
}

void TextLabelControl::CopySettings(const ComponentControl& other)
{
    const auto& o = Same<TextLabelControl>(other);
    // Only caption and colour belong to the kind; the tag, font and size come through Clone.
    caption_ = o.caption_;
    textColour_ = o.textColour_;
}

void TextLabelControl::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setFont(font());
    // Colours are kept as BGR integers and turned into QColor only when painting.
    p.setPen(ColourFromBgr(textColour_));
    const QFontMetrics metrics(font());
    int y = 0;
    // Lines split only on "\r\n", so a lone "\n" stays inside its line. Each baseline sits at y
    // plus the ascent, and y grows by the line height: with height 16 the second baseline is at 16
    // plus the ascent. Nothing fills the background.
    for (const QString& line : caption_.split(QStringLiteral("\r\n"))) {
        p.drawText(QPoint(0, y + metrics.ascent()), line);
        y += metrics.height();
    }
}

// ---------------------------------------------------------------------------------

MediaPlayerControl::MediaPlayerControl(QWidget* parent) : ComponentControl(3, parent)
{
    resize(248, 176);
    // A new media player starts with the tag "关闭".
    SetTag(QStringLiteral("关闭"));
}

void MediaPlayerControl::CopySettings(const ComponentControl& other)
{
    const auto& o = Same<MediaPlayerControl>(other);
    mode_ = o.mode_;
    address_ = o.address_;
}

void MediaPlayerControl::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // In mode "none" only a dashed outline is drawn.
    if (mode_ == QLatin1String("none")) {
        p.setPen(QPen(QColor(120, 120, 140), 1, Qt::DashLine));
        p.drawRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
        return;
    }
    // The control bar takes the bottom 26 pixels, or the whole height when the control is shorter.
    const int barHeight = qMin(height(), 26);
    const QRect bar(0, height() - barHeight, width(), barHeight);
    // Every mode except "mini", including "full" and any unknown word, draws the dark screen above
    // the bar.
    if (mode_ != QLatin1String("mini")) {
        const QRect screen(0, 0, width(), height() - barHeight);
        p.fillRect(screen, QColor(16, 18, 24));
        // The triangle's side is 30% of the screen's shorter side, and its centroid is the
        // screen's centre. For a 248x150 screen the side is 45, so the triangle runs from c.x-15
        // to c.x+30.
        const double side = qMin(screen.width(), screen.height()) * 0.3;
        const QPointF c = QRectF(screen).center();
        QPainterPath play;
        play.moveTo(c.x() - side / 3, c.y() - side / 2);
        play.lineTo(c.x() + side * 2 / 3, c.y());
        play.lineTo(c.x() - side / 3, c.y() + side / 2);
        play.closeSubpath();
        p.fillPath(play, QColor(220, 225, 235, 200));
    }
    QLinearGradient ground(bar.topLeft(), bar.bottomLeft());
    ground.setColorAt(0, QColor(70, 76, 90));
    ground.setColorAt(1, QColor(36, 40, 50));
    p.fillRect(bar, ground);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(210, 215, 225));
    const int mid = bar.center().y();
    QPainterPath button;
    // Play glyph at x 8..18, stop square at 24..34, then a progress track from 42 to width-10;
    // qMax gives the track zero width below 52 pixels.
    button.moveTo(8, mid - 6);
    button.lineTo(18, mid);
    button.lineTo(8, mid + 6);
    button.closeSubpath();
    p.drawPath(button);
    p.drawRect(QRectF(24, mid - 5, 10, 10));
    p.setBrush(QColor(110, 118, 135));
    p.drawRoundedRect(QRectF(42, mid - 2, qMax(0, width() - 52), 4), 2, 2);
}

// ---------------------------------------------------------------------------------

ButtonControl::ButtonControl(QWidget* parent) : ComponentControl(4, parent)
{
    resize(80, 60);
}

void ButtonControl::CopySettings(const ComponentControl& other)
{
    caption_ = Same<ButtonControl>(other).caption_;
}

void ButtonControl::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    QStyleOptionButton option;
    // initFrom takes the widget's rect, palette and state; adding State_Raised makes the style
    // draw it as an unpressed native push button.
    option.initFrom(this);
    option.state |= QStyle::State_Raised;
    option.text = caption_;
    style()->drawControl(QStyle::CE_PushButton, &option, &p, this);
}

// ---------------------------------------------------------------------------------

EditBoxControl::EditBoxControl(QWidget* parent) : ComponentControl(5, parent)
{
    resize(248, 20);
}

void EditBoxControl::CopySettings(const ComponentControl& other)
{
    // The content and the scroll bars stay the new box's own.
    const auto& o = Same<EditBoxControl>(other);
    multiLine_ = o.multiLine_;
    readOnly_ = o.readOnly_;
}

void EditBoxControl::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    p.setPen(QColor(122, 138, 160));
    p.drawRect(rect().adjusted(0, 0, -1, -1));
    p.setPen(QColor(200, 208, 220));
    p.drawLine(1, 1, width() - 2, 1);
    const int bar = 14;
    // Scroll bars are drawn only when the box is multi-line. Bit 2 gives the vertical bar and bit
    // 1 the horizontal; each is 14 pixels.
    const bool vertical = multiLine_ && (scrollBars_ & 2);
    const bool horizontal = multiLine_ && (scrollBars_ & 1);
    if (vertical)
        p.fillRect(QRect(width() - bar - 1, 1, bar, height() - 2), QColor(232, 235, 240));
    if (horizontal)
        p.fillRect(QRect(1, height() - bar - 1, width() - 2, bar), QColor(232, 235, 240));
    p.setFont(font());
    p.setPen(Qt::black);
    // The text is inset 3 pixels across and 2 down, plus a bar's width on any side where a bar is
    // drawn.
    const QRect text = rect().adjusted(3, 2, vertical ? -bar - 3 : -3, horizontal ? -bar - 2 : -2);
    const int flags = multiLine_ ? Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap : Qt::AlignLeft | Qt::AlignVCenter;
    QString shown = content_;
    // Turning CRLF into LF makes drawText break once per line instead of twice.
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    p.drawText(text, flags, shown);
}

// ---------------------------------------------------------------------------------

ShapeBoxControl::ShapeBoxControl(QWidget* parent) : ComponentControl(6, parent)
{
    resize(120, 120);
}

void ShapeBoxControl::CopySettings(const ComponentControl& other)
{
    s_ = Same<ShapeBoxControl>(other).s_;
}

void ShapeBoxControl::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    // Only the ellipse and the rounded rectangle are antialiased, so plain rectangles stay crisp.
    p.setRenderHint(QPainter::Antialiasing, s_.shape != 0);
    const int width = qBound(0, s_.lineWidth, 100);
    const double inset = width / 2.0;
    // The path is inset by half the clamped pen width so the centred stroke stays inside: width 4
    // on a 120 box gives a path from 2 to 118.
    const QRectF box = QRectF(rect()).adjusted(inset, inset, -inset, -inset);
    auto outline = [&](QPainterPath& path, const QRectF& r) {
        if (s_.shape == 1)
            path.addEllipse(r);
        else if (s_.shape == 2)
            path.addRoundedRect(r, qMin(r.width(), r.height()) / 6, qMin(r.width(), r.height()) / 6);
        else
            path.addRect(r);
    };
    QPainterPath path;
    outline(path, box);
    p.fillPath(path, ColourFromBgr(s_.fill));
    if (s_.effect == 1 || s_.effect == 2) {
        // A bevel: dark above and left for sunken, light there for raised.
        const QColor dark(110, 110, 110);
        const QColor light(250, 250, 250);
        QPainterPath outer;
        // The bevel follows the widget rect inset by 1 with a 2-pixel pen, whatever the line
        // width.
        outline(outer, QRectF(rect()).adjusted(1, 1, -1, -1));
        p.setPen(QPen(s_.effect == 1 ? dark : light, 2));
        p.save();
        // The clip splits at the middle column: effect 1 draws the left half dark and the right
        // half light, and effect 2 the reverse. Each half includes its stretch of the top and
        // bottom edges.
        p.setClipRect(QRectF(0, 0, this->width() * 0.5 + 1, this->height()));
        p.drawPath(outer);
        p.restore();
        p.setPen(QPen(s_.effect == 1 ? light : dark, 2));
        p.setClipRect(QRectF(this->width() * 0.5, 0, this->width(), this->height()));
        p.drawPath(outer);
        p.setClipping(false);
    }
    // The line style is clamped to 0..5 and cast to Qt::PenStyle. Style 0 (NoPen) or width 0 skips
    // the outline; otherwise it is drawn over the fill and the bevel.
    const Qt::PenStyle style = Qt::PenStyle(qBound(0, s_.lineStyle, 5));
    if (style != Qt::NoPen && width > 0) {
        p.setPen(QPen(ColourFromBgr(s_.line), width, style));
        p.drawPath(path);
    }
}

// ---------------------------------------------------------------------------------

HyperlinkControl::HyperlinkControl(QWidget* parent) : ComponentControl(7, parent)
{
    resize(80, 26);
}

void HyperlinkControl::CopySettings(const ComponentControl& other)
{
    s_ = Same<HyperlinkControl>(other).s_;
}

void HyperlinkControl::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    // The background is always filled, so a hyperlink is never transparent.
    p.fillRect(rect(), ColourFromBgr(s_.backColour));
    QFont f = font();
    // The font size is clamped to 1..500 points, and the text is always underlined.
    f.setPointSize(qBound(1, s_.fontSize, 500));
    f.setUnderline(true);
    p.setFont(f);
    p.setPen(ColourFromBgr(s_.textColour));
    // With no title, link kind 0 shows the mail target, and every other kind shows the URL.
    const QString shown = s_.title.isEmpty() ? (s_.linkKind == 0 ? s_.mail : s_.url) : s_.title;
    p.drawText(rect().adjusted(2, 0, -2, 0), Qt::AlignLeft | Qt::AlignVCenter, shown);
}

// ---------------------------------------------------------------------------------

BrowserControl::BrowserControl(QWidget* parent) : ComponentControl(8, parent)
{
    resize(100, 100);
    // The tag is the address printed in the strip; a new browser starts at about:blank.
    SetTag(QStringLiteral("about:blank"));
}

void PictureBoxControl::hideEvent(QHideEvent*)
{
    shown_.StopWaiting(); // no longer shown: its picture on the way is not wanted
}

void BrowserControl::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    // The address strip is 18 pixels high, or less on a shorter control. The address is cut with
    // an ellipsis to width-8 pixels.
    const QRect strip(0, 0, width(), qMin(height(), 18));
    p.fillRect(strip, QColor(228, 233, 242));
    p.setPen(QColor(150, 162, 182));
    p.drawRect(rect().adjusted(0, 0, -1, -1));
    p.drawLine(0, strip.bottom(), width(), strip.bottom());
    QFont f = font();
    f.setPixelSize(10);
    p.setFont(f);
    p.setPen(QColor(40, 50, 70));
    p.drawText(strip.adjusted(4, 0, -4, 0), Qt::AlignLeft | Qt::AlignVCenter,
               p.fontMetrics().elidedText(Tag(), Qt::ElideRight, qMax(0, width() - 8)));
    // A globe in the page area.
    const QRectF page = QRectF(rect()).adjusted(0, strip.height(), 0, 0);
    // The globe is 40% of the page area's shorter side and is skipped below 8 pixels.
    const double side = qMin(page.width(), page.height()) * 0.4;
    if (side >= 8) {
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF globe(page.center().x() - side / 2, page.center().y() - side / 2, side, side);
        p.setPen(QPen(QColor(120, 150, 200), 1.5));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(globe);
        p.drawEllipse(globe.adjusted(side * 0.28, 0, -side * 0.28, 0));
        p.drawLine(QPointF(globe.left(), globe.center().y()), QPointF(globe.right(), globe.center().y()));
    }
}

// ---------------------------------------------------------------------------------

GraphicButtonControl::GraphicButtonControl(QWidget* parent) : ComponentControl(9, parent)
{
    resize(80, 26);
    normalFace_.OnLanded([this] { update(); });
}

// All three faces are stored, but only the normal face is drawn in the designer; forgetting it
// makes the next paint decode the new bytes.
void GraphicButtonControl::SetPictures(const QByteArray& normal, const QByteArray& hot, const QByteArray& pressed)
{
    normal_ = normal;
    hot_ = hot;
    pressed_ = pressed;
    normalFace_.Forget();
    update();
}

void GraphicButtonControl::CopySettings(const ComponentControl& other)
{
    const auto& o = Same<GraphicButtonControl>(other);
    normal_ = o.normal_;
    hot_ = o.hot_;
    pressed_ = o.pressed_;
    // Unlike the picture box, no decode is handed over, so a copy decodes its face again.
    normalFace_.Forget();
}

void GraphicButtonControl::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    // A face is drawn at its own size; its pixels count against the card all the same.
    const QImage& face = normalFace_.For(*this, normal_, QSize(), kKeyedOutFace);
    if (!face.isNull()) {
        // The face is drawn unscaled at the top left: a larger face is cut off, and a smaller one
        // leaves the rest of the control unpainted.
        p.drawImage(QPoint(0, 0), face);
        return;
    }
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient ground(0, 0, 0, height());
    ground.setColorAt(0, QColor(250, 252, 255));
    ground.setColorAt(1, QColor(196, 210, 232));
    p.setPen(QColor(104, 128, 170));
    p.setBrush(ground);
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 5, 5);
    // Without a face, the tag is centred as the title on a rounded gradient face.
    p.setPen(QColor(30, 40, 60));
    p.setFont(font());
    p.drawText(rect(), Qt::AlignCenter, Tag());
}

void GraphicButtonControl::hideEvent(QHideEvent*)
{
    normalFace_.StopWaiting();
}

// ---------------------------------------------------------------------------------

ComponentControl* MakeComponentControl(int kindNumber, QWidget* parent)
{
    // Each number matches the one its constructor passes to ComponentControl, so KindNumber() of
    // the result equals kindNumber; any other number gives nullptr, which callers must check.
    switch (kindNumber) {
        case 1: return new PictureBoxControl(parent);
        case 2: return new TextLabelControl(parent);
        case 3: return new MediaPlayerControl(parent);
        case 4: return new ButtonControl(parent);
        case 5: return new EditBoxControl(parent);
        case 6: return new ShapeBoxControl(parent);
        case 7: return new HyperlinkControl(parent);
        case 8: return new BrowserControl(parent);
        case 9: return new GraphicButtonControl(parent);
        default: return nullptr;
    }
}
