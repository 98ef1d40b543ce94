#include "document/elementlist.h"

#include <QPainter>
#include <QPolygonF>
#include <algorithm>
#include <cmath>
#include <vector>

#include "document/canvas.h"
#include "document/picture.h"
#include "document/preparedpictures.h"
#include "document/repaint.h"
#include "document/state.h"
#include "document/textboard.h"
#include "document/textmeasure.h"
#include "document/undo.h"
#include "platform/colour.h"

namespace {

// ---- element drawing ----------------------------------------------------------

// The three points of a triangle of orientation digit (1..8) in the box (l, t, w, h).
QPolygonF TrianglePoints(int digit, double l, double t, double w, double h)
{
    const double r = l + w, b = t + h, cx = l + w / 2, cy = t + h / 2;
    switch (digit) {
        case 1: return QPolygonF({{l, t}, {r, t}, {l, b}});
        case 2: return QPolygonF({{l, b}, {cx, t}, {r, b}});
        case 3: return QPolygonF({{l, t}, {r, t}, {r, b}});
        case 4: return QPolygonF({{l, t}, {r, cy}, {l, b}});
        case 5: return QPolygonF({{l, b}, {r, b}, {r, t}});
        case 6: return QPolygonF({{l, t}, {r, t}, {cx, b}});
        case 7: return QPolygonF({{l, b}, {l, t}, {r, b}});
        case 8: return QPolygonF({{l, cy}, {r, b}, {r, t}});
        default: return {};
    }
}

bool DrawShape(QPainter& painter, const QRectF& box, const CardElement& element)
{
    const ShapeForm form = ShapeFormOf(element.Kind);
    const int digit = TriangleDigit(element.Kind);
    if (form == ShapeForm::None || (form == ShapeForm::Triangle && digit == 0))
        return false;
    const uint32_t alpha = uint32_t(std::clamp(element.Opacity, 0, 255));
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor::fromRgba(ArgbFromBgr(element.Colour, alpha)));
    switch (form) {
        case ShapeForm::Rectangle: painter.drawRect(box); break;
        case ShapeForm::Ellipse: painter.drawEllipse(box); break;
        default:
            painter.drawPolygon(TrianglePoints(digit, box.left(), box.top(), box.width(), box.height()),
                                Qt::OddEvenFill);
            break;
    }
    return true;
}

// The picture is scaled to the element's size on its own and then drawn pixel for
// pixel, so every region of the card gets the same pixels as the whole card: scaling
// straight into a region would round by where the region starts.
bool DrawPicture(QPainter& painter, const QRectF& box, const CardElement& element, const PreparedPicture* ready)
{
    const bool prepared = !element.ProcessedPicture.isEmpty();
    const PreparedPicture picture = ready ? *ready : SharedPicture(element);
    if (picture.decoded.isEmpty())
        return false;
    // A turn too large to prepare leaves the picture undrawn, as an undecodable one.
    if (!prepared && element.Rotation != 0 &&
        !PreparedPictureSizes(picture.decoded, element.Rotation, {element.Rect.Width, element.Rect.Height})
             .canvas.isValid())
        return false;
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    if (picture.scaled)
        painter.drawImage(box.topLeft(), picture.image);
    else
        painter.drawImage(box, picture.image);
    return true;
}

// Writes the lines of a text element from (l, t) down, aligned against the widest
// line (not against the element's box).
bool DrawText(QPainter& painter, int l, int t, const CardElement& element)
{
    const TextAlignment alignment = AlignmentFromData(element.Data);
    if (alignment == TextAlignment::Invalid)
        return false;
    TextBoard board;
    board.LoadFromElement(element);
    const TextBoxMeasures box = MeasureTextLines(element);
    const int widest = WidestLine(box);
    for (qsizetype i = 0; i < box.lines.size(); ++i) {
        const int w = box.lineWidths[i];
        int x = l;
        if (alignment == TextAlignment::Centre)
            x = int(std::trunc(l + (widest - w) / 2.0));
        else if (alignment == TextAlignment::Right)
            x = l + (widest - w);
        board.DrawLine(painter, x, t + int(i) * box.lineHeight, box.lines[i]);
    }
    return true;
}

// Draws one element with painter on a picture of region; the painter's state is
// left as it was.
bool DrawOnPicture(QPainter& painter, const CardRect& region, const CardElement& element,
                   const PreparedPicture* ready = nullptr)
{
    const int64_t l = int64_t(element.Rect.Left) - region.Left;
    const int64_t t = int64_t(element.Rect.Top) - region.Top;
    const QRectF box(double(l), double(t), element.Rect.Width, element.Rect.Height);
    painter.save();
    bool drawn = false;
    switch (ClassifyKind(element.Kind)) {
        case ElementFamily::Shape: drawn = DrawShape(painter, box, element); break;
        case ElementFamily::Picture: drawn = DrawPicture(painter, box, element, ready); break;
        case ElementFamily::Text:
            drawn = DrawText(painter, int(std::clamp<int64_t>(l, INT32_MIN, INT32_MAX)),
                             int(std::clamp<int64_t>(t, INT32_MIN, INT32_MAX)), element);
            break;
        case ElementFamily::Unknown:
            // Skipped: the card stays as it was for the elements above.
            break;
    }
    painter.restore();
    return drawn;
}

// Whether element rectangle e touches area, edges included.
bool Touches(const CardRect& e, const CardRect& area)
{
    return int64_t(e.Left) <= int64_t(area.Left) + area.Width && int64_t(e.Top) <= int64_t(area.Top) + area.Height &&
           int64_t(e.Left) + e.Width >= area.Left && int64_t(e.Top) + e.Height >= area.Top;
}

// region clipped to the card when the card size is known; zero width and height
// when nothing of it remains.
CardRect ClipToCard(const CardRect& region, const CardRect& card = WholeCardRect())
{
    if (region.Width <= 0 || region.Height <= 0)
        return {region.Left, region.Top, 0, 0};
    if (card.Width <= 0 || card.Height <= 0)
        return region;
    const int64_t left = std::max<int64_t>(region.Left, card.Left);
    const int64_t top = std::max<int64_t>(region.Top, card.Top);
    const int64_t right = std::min<int64_t>(int64_t(region.Left) + region.Width, int64_t(card.Left) + card.Width);
    const int64_t bottom = std::min<int64_t>(int64_t(region.Top) + region.Height, int64_t(card.Top) + card.Height);
    if (right <= left || bottom <= top)
        return {region.Left, region.Top, 0, 0};
    return {int32_t(left), int32_t(top), int32_t(right - left), int32_t(bottom - top)};
}

// The white picture of area with the chosen elements drawn bottom to top: all of
// them, or, with touching set, those whose rectangle touches it. The touch test
// takes the region as asked for, before clipping to the card: a text written past
// its box can reach the card from an element that lies off it.
QImage RenderArea(const ElementVector& elements, const CardRect& area, const CardRect* touching, int skipIndex,
                  CardPictures source)
{
    if (area.Width <= 0 || area.Height <= 0)
        return {};
    QImage picture(area.Width, area.Height, QImage::Format_RGB32);
    if (picture.isNull())
        return {};
    picture.fill(Qt::white);
    SetCardResolution(picture);
    std::vector<const CardElement*> drawn;
    std::vector<const CardElement*> pictures;
    for (size_t i = 0; i < elements.size(); ++i) {
        const CardElement& element = elements[i];
        if (int(i) + 1 == skipIndex || (touching && !Touches(element.Rect, *touching)))
            continue;
        drawn.push_back(&element);
        if (ClassifyKind(element.Kind) == ElementFamily::Picture)
            pictures.push_back(&element);
    }
    // The pictures not drawn before are made on every core first (opening a card
    // decodes all of them at once), or, for the window, asked of the pool and drawn
    // from what is kept; then the card is drawn here, in order.
    if (source == CardPictures::Kept)
        DropPicturesGoneFrom(elements); // what the card no longer shows is not drawn on
    const std::vector<PreparedPicture> ready =
        source == CardPictures::Kept ? KeptPictures(pictures) : ReadyPictures(pictures);
    QPainter painter(&picture);
    size_t next = 0;
    for (const CardElement* element : drawn) {
        const bool isPicture = next < pictures.size() && pictures[next] == element;
        DrawOnPicture(painter, area, *element, isPicture ? &ready[next++] : nullptr);
    }
    return picture;
}

} // namespace

int ElementList::SelectedIndex() const
{
    return gSelectedElement;
}

void ElementList::SetSelectedElement(int index, const CardElement& element)
{
    if (index < 0 || index > ElementCount())
        return;
    gSelectedElement = index;
    if (index > 0) {
        ElementAt(index) = element;
        PrepareSourceAhead(index);
    }
}

void ElementList::AppendElement(const CardElement& element)
{
    gElements.push_back(element);
}

void ElementList::RemoveElement(int index)
{
    if (gElements.empty() || index > ElementCount())
        return;
    if (index >= 1)
        gElements.erase(gElements.begin() + (index - 1));
    gSelectedElement = 0;
}

void ElementList::SwapElements(int index, int other)
{
    const int count = ElementCount();
    if (index < 1 || index > count || other < 1 || other > count)
        return;
    std::swap(ElementAt(index), ElementAt(other));
    gSelectedElement = other;
}

CardElement ElementList::CopyLastElement() const
{
    return gElements.empty() ? CardElement() : gElements.back();
}

QImage ElementList::RenderRegion(const CardRect& region, int skipIndex, CardRect* actual, CardPictures source)
{
    const CardRect area = ClipToCard(region);
    QImage picture = RenderArea(gElements, area, &region, skipIndex, source);
    if (skipIndex == -1)
        PushUndoSnapshot(gElements);
    if (actual)
        *actual = area;
    return picture;
}

QImage ElementList::RenderCard(const CardRect& rect, CardPictures source)
{
    return RenderArea(gElements, ClipToCard(rect), nullptr, 0, source);
}

QImage RenderElements(const ElementVector& elements, const CardRect& card)
{
    return RenderArea(elements, ClipToCard(card, card), nullptr, 0, CardPictures::Made);
}

bool ElementList::DrawElement(const CardRect& region, const CardElement& element, QImage& card)
{
    if (card.isNull())
        return false;
    switch (card.format()) {
        case QImage::Format_RGB32:
        case QImage::Format_ARGB32:
        case QImage::Format_ARGB32_Premultiplied: break;
        default: card.convertTo(QImage::Format_RGB32); break;
    }
    SetCardResolution(card);
    QPainter painter(&card);
    return DrawOnPicture(painter, region, element);
}

bool PaintCardElement(QPainter& painter, const CardRect& region, const CardElement& element)
{
    return DrawOnPicture(painter, region, element);
}

bool PaintPreparedElement(QPainter& painter, const CardRect& region, const CardElement& element,
                          const PreparedPicture& picture)
{
    return DrawOnPicture(painter, region, element, &picture);
}

void RedrawSelectedElement(const CardElement& element, const CardElement* before)
{
    const int selected = gSelectedElement;
    if (before)
        UpdatePreparedPicture(selected, *before);
    else
        RequestPreparedPicture(selected);
    RepaintMovedElement(gLastSelectionRect, element.Rect, selected);
    gLastSelectionRect = (selected >= 1 && selected <= ElementCount()) ? ElementAt(selected).Rect : element.Rect;
    if (CardCanvas* canvas = CurrentCardCanvas())
        canvas->PlaceResizeGrips(gLastSelectionRect);
}

void RedrawWholeCard()
{
    CardCanvas* canvas = CurrentCardCanvas();
    if (!canvas)
        return;
    canvas->LoadSelectionIntoPanel();
    const QSize canvasSize = canvas->CanvasPixelSize();
    CardRect card = WholeCardRect();
    if (card.Width <= 0 || card.Height <= 0) {
        // No card size known: size the picture back from the canvas.
        card = {0, 0, ScreenToCard(canvasSize.width(), gZoomPercent), ScreenToCard(canvasSize.height(), gZoomPercent)};
    }
    const QImage picture = gElementList.RenderCard(card, CardPictures::Kept);
    if (!picture.isNull())
        canvas->PaintCardPicture(picture, QRect(QPoint(0, 0), canvasSize));
}
