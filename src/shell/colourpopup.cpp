/*
 * Implements a colour field that opens a palette popup under itself and receives the colour picked
 * there, as a BGR value. The popup paints its palette as one picture and lays a Swatch widget over
 * each cell, sampling the swatch's colour from that picture. Two frame markers show the hovered
 * and the current colour. A bottom button runs the full colour dialog. Only one popup is open at a
 * time, held by Popup(), and its swatches are listed in the shared gSwatches. Every pick ends in
 * CloseAndApply, which closes the popup, then sets the target picker and emits its colourPicked.
 */
#include "shell/colourpopup.h"

#include <QColorDialog>
#include <QCoreApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <algorithm>
#include <cmath>

#include "platform/colour.h"
#include "platform/dialogs.h"
#include "platform/programstate.h"
#include "shell/state.h"
#include "shell/windownames.h"

namespace {

constexpr int kSwatch = 11; // the template swatch is 11 x 11
// The window is 35 pixels taller than the palette picture for the more-colours button: 158 + 35 =
// 193.
constexpr int kPaletteWidth = 174;
constexpr int kPaletteHeight = 158;

struct Rgb {
    int r, g, b;
};

// The palette: the theme row, five rows of its tints and shades, the standard colours.
constexpr Rgb kTopRow[10] = {{255, 255, 255}, {0, 0, 0},      {238, 236, 224}, {32, 72, 124},  {79, 130, 187},
                             {192, 80, 78},   {155, 187, 88}, {129, 101, 159}, {72, 172, 196}, {247, 150, 71}};
// Indexed [row][column]; row index 0 is drawn at the top of the grid, under the theme row.
constexpr Rgb kGrid[5][10] = {{{242, 242, 242},
                               {127, 127, 127},
                               {222, 217, 195},
                               {197, 217, 241},
                               {219, 229, 241},
                               {241, 220, 219},
                               {236, 241, 221},
                               {230, 224, 236},
                               {219, 238, 244},
                               {253, 234, 219}},
                              {{217, 217, 217},
                               {89, 89, 89},
                               {197, 189, 152},
                               {142, 180, 225},
                               {183, 205, 226},
                               {231, 186, 183},
                               {216, 227, 187},
                               {203, 193, 218},
                               {182, 222, 230},
                               {252, 213, 182}},
                              {{191, 191, 191},
                               {63, 63, 63},
                               {147, 138, 83},
                               {84, 141, 212},
                               {149, 179, 215},
                               {218, 150, 149},
                               {195, 215, 156},
                               {178, 162, 199},
                               {147, 205, 219},
                               {250, 192, 144}},
                              {{165, 165, 165},
                               {38, 38, 38},
                               {73, 67, 41},
                               {24, 53, 93},
                               {55, 97, 147},
                               {149, 56, 51},
                               {118, 146, 61},
                               {95, 73, 122},
                               {47, 134, 153},
                               {227, 107, 10}},
                              {{127, 127, 127},
                               {12, 12, 12},
                               {29, 27, 15},
                               {18, 36, 60},
                               {37, 63, 96},
                               {100, 36, 36},
                               {79, 97, 39},
                               {63, 50, 80},
                               {32, 88, 103},
                               {151, 72, 6}}};
constexpr Rgb kBottomRow[10] = {{193, 1, 0},  {254, 2, 1},   {255, 192, 0}, {255, 255, 1}, {146, 208, 81},
                                {0, 177, 81}, {0, 176, 238}, {0, 111, 193}, {1, 32, 97},   {112, 49, 163}};

// Columns are numbered from 1: column 1 starts at x 6, each next one 17 pixels on (11 wide plus a
// gap of 6), so column 10 starts at 159 and ends at 169.
int TopRowLeft(int i)
{
    return (i - 1) * (kSwatch + 6) + 6;
}
// The standard row sits one pixel left of the rows above it: column 1 starts at 5.
int BottomRowLeft(int i)
{
    return (i - 1) * (kSwatch + 6) + 5;
}
// Grid rows are numbered from 1 and start every 13 pixels from y 47, so row 5 starts at 99; grid
// cells are 13 tall, so neighbouring rows touch.
int GridTop(int j)
{
    return (j - 1) * (kSwatch + 2) + 47;
}

// A QPointer becomes null once its popup is deleted, so a popup closed elsewhere is never touched
// through it.
QPointer<ColourPopupWindow>& Popup()
{
    static QPointer<ColourPopupWindow> popup;
    return popup;
}

// Closes the open popup and writes the colour into target when it still exists,
// which then reports it once.
void CloseAndApply(const QPointer<ColourPicker>& target, int32_t colour)
{
    // The pointer is cleared before close, so nothing run while the popup closes finds it still
    // open.
    if (ColourPopupWindow* popup = Popup()) {
        Popup().clear();
        popup->close();
    }
    // A picker deleted while the popup was open gets neither the colour nor the signal.
    if (ColourPicker* picker = target) {
        picker->SetColour(colour);
        emit picker->colourPicked(colour);
    }
}

// An open popup goes with the program state, like the swatches and the picker it
// serves (without an application no window is left to close).
[[maybe_unused]] const bool kPopupRegistered = RegisterStateReset([] {
    // The popup is deleted directly rather than closed, and only while an application still
    // exists.
    ColourPopupWindow* popup = Popup();
    Popup().clear();
    if (popup && QCoreApplication::instance())
        delete popup;
});

// One swatch: a clone of the hidden template board, filled with its colour.
class Swatch : public QWidget {
public:
    Swatch(ColourPopupWindow* popup, const QColor& colour) : QWidget(popup), popup_(popup), colour_(colour)
    {
        setObjectName(QStringLiteral("画板1"));
        setMouseTracking(true);
        // paintEvent fills the whole rectangle, so Qt need not erase the background first.
        setAttribute(Qt::WA_OpaquePaintEvent);
        resize(kSwatch, kSwatch);
    }
    QColor Colour() const { return colour_; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.fillRect(rect(), colour_);
    }
    // Every move over a swatch puts the hover frame on it; accepting keeps the move from the
    // popup, whose own handler would hide the frame.
    void mouseMoveEvent(QMouseEvent* event) override
    {
        popup_->TrackHoveredSwatch(this);
        event->accept();
    }
    // Accepted so the press stays with the swatch and its release comes back here.
    void mousePressEvent(QMouseEvent* event) override { event->accept(); }
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        // Only a left-button release still inside the swatch picks, so dragging off it picks
        // nothing.
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
            ApplyPickedColour(BgrFromColour(colour_));
    }

private:
    ColourPopupWindow* popup_;
    QColor colour_;
};

// The hover and current-colour frames: moving the mouse over them does nothing.
class FrameMarker : public PictureButton {
public:
    // One 13 x 13 face serves every state: an outline in outer with a white outline just inside
    // it.
    FrameMarker(const QString& name, const QColor& outer, QWidget* parent) : PictureButton(name, parent)
    {
        resize(13, 13);
        QImage face(13, 13, QImage::Format_ARGB32_Premultiplied);
        face.fill(Qt::transparent);
        QPainter p(&face);
        p.setPen(outer);
        p.drawRect(0, 0, 12, 12);
        p.setPen(Qt::white);
        p.drawRect(1, 1, 10, 10);
        p.end();
        DrawFaces([&face](QSize, int) { return face; });
        setCursor(Qt::ArrowCursor);
    }

protected:
    // Accepted so the move does not reach the popup, whose handler would hide the hover frame
    // while the mouse is on it.
    void mouseMoveEvent(QMouseEvent* event) override
    {
        PictureButton::mouseMoveEvent(event);
        event->accept();
    }
};

// State 0 gets the plain background and any other state the highlight. The wheel is twelve
// 30-degree slices of hues 0 to 330; drawPie takes its angles in sixteenths of a degree.
QImage DrawMoreColoursFace(int state)
{
    QImage face(kPaletteWidth, 35, QImage::Format_ARGB32_Premultiplied);
    face.fill(state == 0 ? QColor(244, 246, 250) : QColor(222, 232, 246));
    QPainter p(&face);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QColor(200, 208, 220));
    p.drawLine(6, 0, kPaletteWidth - 7, 0);
    const QRectF wheel(14, 9, 17, 17);
    for (int k = 0; k < 12; ++k) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor::fromHsv(k * 30, 200, 240));
        p.drawPie(wheel, k * 30 * 16, 30 * 16);
    }
    p.setFont(SongFont(9));
    p.setPen(QColor(30, 60, 110));
    p.drawText(QRect(40, 0, kPaletteWidth - 44, 35), Qt::AlignVCenter | Qt::AlignLeft, QStringLiteral("其他颜色..."));
    return face;
}

} // namespace

ColourPicker::ColourPicker(QWidget* parent) : QFrame(parent)
{
    setFrameShape(QFrame::Box);
    setCursor(Qt::PointingHandCursor);
}

void ColourPicker::SetColour(int32_t bgr)
{
    colour_ = bgr;
    update();
}

void ColourPicker::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    // A press handler, when set, replaces the popup entirely.
    if (pressHandler_) {
        pressHandler_();
        return;
    }
    // Opens the popup at the picker's bottom-left corner, in screen coordinates.
    const QPoint below = mapToGlobal(QPoint(0, height()));
    ShowColourPopup(below.x(), below.y(), window(), this);
}

void ColourPicker::paintEvent(QPaintEvent* event)
{
    {
        // The painter ends with this scope, before the frame draws its box over the fill, so two
        // painters are never active on the widget at once.
        QPainter p(this);
        p.fillRect(rect(), ColourFromBgr(colour_));
    }
    QFrame::paintEvent(event);
}

QImage ColourPopupWindow::PalettePicture()
{
    QImage picture(kPaletteWidth, kPaletteHeight, QImage::Format_RGB32);
    picture.fill(QColor(250, 251, 253));
    QPainter p(&picture);
    p.setPen(QColor(160, 172, 190));
    // The rectangle runs 40 pixels past the picture's bottom, so only its left, top and right
    // edges show.
    p.drawRect(0, 0, kPaletteWidth - 1, kPaletteHeight + 40);
    p.setFont(SongFont(9));
    p.setPen(QColor(30, 60, 110));
    p.drawText(QRect(6, 6, 160, 18), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("主题颜色"));
    p.drawText(QRect(6, 121, 160, 18), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("标准色"));
    auto cell = [&p](int left, int top, int height, const Rgb& c) {
        p.fillRect(QRect(left, top, kSwatch, height), QColor(c.r, c.g, c.b));
    };
    for (int i = 1; i <= 10; ++i) {
        cell(TopRowLeft(i), 29, kSwatch, kTopRow[i - 1]);
        cell(BottomRowLeft(i), 142, kSwatch, kBottomRow[i - 1]);
        for (int j = 1; j <= 5; ++j)
            cell(TopRowLeft(i), GridTop(j), kSwatch + 2, kGrid[j - 1][i - 1]);
    }
    return picture;
}

ColourPopupWindow::ColourPopupWindow(QWidget* owner, ColourPicker* target)
    : QWidget(owner, Qt::Popup | Qt::FramelessWindowHint), target_(target)
{
    setObjectName(kColourPopupWindow);
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedSize(kPaletteWidth, 193);
    setMouseTracking(true);

    // The swatches take their colours from the palette picture, sampled one pixel
    // inside each swatch's corner.
    palette_ = PalettePicture();
    // List order is the top row, then the standard row, then the grid column by column;
    // MarkCurrentColour marks the first swatch of a colour in this order.
    gSwatches.clear();
    auto place = [this](int left, int top, int height) {
        // Sampled one pixel in from the corner, where the cell is filled with its colour.
        auto* swatch = new Swatch(this, palette_.pixelColor(left + 1, top + 1));
        swatch->setGeometry(left, top, kSwatch, height);
        gSwatches.append(swatch);
    };
    for (int i = 1; i <= 10; ++i)
        place(TopRowLeft(i), 29, kSwatch);
    for (int i = 1; i <= 10; ++i)
        place(BottomRowLeft(i), 142, kSwatch);
    for (int i = 1; i <= 10; ++i)
        for (int j = 1; j <= 5; ++j)
            place(TopRowLeft(i), GridTop(j), kSwatch + 2);

    // Stays hidden until MarkCurrentColour finds a swatch of the marked colour.
    current_ = new FrameMarker(QStringLiteral("图形按钮2"), QColor(230, 120, 0), this);
    current_->hide();
    hover_ = new FrameMarker(QStringLiteral("图形按钮3"), QColor(20, 40, 80), this);
    hover_->hide();
    // The hover frame lies over the swatch, so a click there lands on the frame; its clicked picks
    // the swatch the frame marks.
    connect(static_cast<FrameMarker*>(hover_), &QAbstractButton::clicked, this, [this] { PickColourUnder(hover_); });
    // Releasing on the current-colour frame applies the colour it marks.
    connect(static_cast<FrameMarker*>(current_), &QAbstractButton::clicked, this,
            [this] { PickColourUnder(current_); });

    auto* more = new PictureButton(QStringLiteral("图形按钮1"), this);
    more->setGeometry(0, kPaletteHeight, kPaletteWidth, 35);
    more->setText(QStringLiteral("其他颜色..."));
    // Pressed looks like hot.
    more->DrawFaces([](QSize, int state) { return DrawMoreColoursFace(std::min(state, 1)); });
    connect(more, &QAbstractButton::clicked, this, [this] {
        // Sixteen custom slots, all white, are handed to the dialog on each run, and whatever it
        // returns in them is dropped.
        QList<int32_t> customs(16, 0x00FFFFFF);
        // The dialog starts from the colour last marked with MarkCurrentColour.
        int32_t colour = gPopupColour;
        // Copied before the modal dialog runs, so the pick afterwards reads no member of this
        // popup.
        const QPointer<ColourPicker> target = target_;
        RunChooseColourDialog(target ? target->window() : nullptr, colour, customs, 1);
        // A cancelled dialog gives the picker its own colour back, still as a pick.
        CloseAndApply(target, colour);
    });
}

ColourPopupWindow::~ColourPopupWindow()
{
    // A closed popup is deleted later, when a newer popup may already have listed its
    // own swatches: only this popup's swatches leave the list.
    if (!gSwatches.isEmpty() && gSwatches.first() && gSwatches.first()->parentWidget() == this)
        gSwatches.clear();
}

void ColourPopupWindow::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.drawImage(0, 0, palette_);
}

// Only moves over the palette's gaps reach here, since swatches and frames accept their own moves,
// so the hover frame goes.
void ColourPopupWindow::mouseMoveEvent(QMouseEvent*)
{
    HideHoverFrame();
}

void ColourPopupWindow::mousePressEvent(QMouseEvent* event)
{
    // A press outside the popup closes it (the popup behaviour); inside it does nothing.
    if (!rect().contains(event->position().toPoint()))
        QWidget::mousePressEvent(event);
}

void ColourPopupWindow::TrackHoveredSwatch(QWidget* swatch)
{
    // The frame sits one pixel left of the swatch at the same top; PickColourUnder finds the
    // swatch by that same offset. raise keeps the frame above the swatches.
    const QPoint at(swatch->x() - 1, swatch->y());
    if (hover_->pos() != at)
        hover_->move(at);
    hover_->show();
    hover_->raise();
}

void ColourPopupWindow::HideHoverFrame()
{
    if (hover_->isVisible())
        hover_->hide();
}

void ColourPopupWindow::PickColourUnder(const QWidget* frame)
{
    for (const QPointer<QWidget>& swatch : gSwatches) {
        // No swatch at the frame's offset picks nothing.
        if (swatch && swatch->x() - 1 == frame->x() && swatch->y() == frame->y()) {
            ApplyPickedColour(BgrFromColour(static_cast<Swatch*>(swatch.data())->Colour()));
            return;
        }
    }
}

void ShowColourPopup(int x, int y, QWidget* owner, ColourPicker* picker)
{
    // Any open popup is closed first, so only one is ever open.
    if (Popup()) {
        ColourPopupWindow* old = Popup();
        Popup().clear();
        old->close();
    }
    auto* popup = new ColourPopupWindow(owner, picker);
    Popup() = popup;
    popup->move(x, y);
    popup->show();
    // Without a picker the popup marks and records colour 0.
    MarkCurrentColour(QString::number(picker ? picker->Colour() : 0));
}

ColourPopupWindow* OpenColourPopup()
{
    return Popup();
}

void MarkCurrentColour(const QString& colour)
{
    bool ok = false;
    // Text that is not a number converts to 0: no swatch is marked and gPopupColour becomes 0.
    // "16777215" marks the white swatch, since white is 0x00FFFFFF in either byte order.
    const double value = colour.toDouble(&ok);
    ColourPopupWindow* popup = Popup();
    if (popup && !colour.isEmpty() && ok) {
        for (const QPointer<QWidget>& swatch : gSwatches) {
            if (!swatch)
                continue;
            const double swatchColour = BgrFromColour(static_cast<Swatch*>(swatch.data())->Colour());
            // Both sides are whole BGR values, so the tolerance amounts to exact equality.
            if (std::fabs(swatchColour - value) < 1e-7) {
                popup->CurrentFrame()->move(swatch->x() - 1, swatch->y());
                popup->CurrentFrame()->show();
                break;
            }
        }
    }
    // Recorded even when no popup is open or no swatch matches.
    gPopupColour = int32_t(value);
}

void ApplyPickedColour(int32_t colour)
{
    // With no popup open, the colour goes to no picker.
    CloseAndApply(Popup() ? Popup()->Target() : nullptr, colour);
}

bool RunChooseColourDialog(QWidget* owner, int32_t& colour, QList<int32_t>& customs, int32_t fullOpen)
{
    Q_UNUSED(fullOpen); // the dialog always shows its full colour chooser
    // Any count other than 16 refuses without showing the dialog and leaves colour and customs
    // unchanged.
    if (customs.size() != 16)
        return false;
    // The custom colours go into the dialog's shared slots before it opens and are read back only
    // when it is accepted.
    for (int i = 0; i < 16; ++i)
        QColorDialog::setCustomColor(i, ColourFromBgr(customs[i]));
    QColorDialog dialog(ColourFromBgr(colour), owner);
    dialog.setObjectName(kChooseColourDialog);
    dialog.setWindowTitle(QStringLiteral("颜色"));
    dialog.setOption(QColorDialog::DontUseNativeDialog);
    // A cancelled dialog leaves both colour and customs as they were.
    if (RunModal(dialog) != QDialog::Accepted)
        return false;
    colour = BgrFromColour(dialog.currentColor());
    for (int i = 0; i < 16; ++i)
        customs[i] = BgrFromColour(QColorDialog::customColor(i));
    return true;
}
