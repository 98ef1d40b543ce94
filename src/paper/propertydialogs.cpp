/*
 * Builds the shape dialog: three shape buttons, a colour picker, an alpha scroll bar and an
 * eight-button orientation pad that is shown only for the triangle. The shape and pad buttons
 * write their choice into the shared gShapeKindCode and gShapeOrientation as they are pressed.
 * Colour and alpha stay in their controls until ConfirmShapeProperties reads all four values into
 * gDialogText and accepts. The constructor must create every control before
 * InitShapePropertiesDialog runs, because that call resets the shared state through them.
 */
#include "paper/propertydialogs.h"

#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>

#include "document/elementlist.h"
#include "paper/state.h"
#include "platform/dialogs.h"
#include "shell/colourpopup.h"
#include "shell/controltag.h"
#include "shell/namedcontrols.h"
#include "shell/state.h"
#include "shell/windownames.h"

namespace {

const QColor kInk(30, 74, 138);
const QColor kFrame(127, 156, 196);

// A button's ground: a rounded tile; state 0 normal, 1 pointer over it, 2 pressed.
void DrawTile(QPainter& p, const QRectF& box, int state)
{
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient ground(0, box.top(), 0, box.bottom());
    // Pressed tiles get a darker blue gradient and a 2-pixel ink frame; hover only brightens the
    // top colour and swaps the frame to ink.
    ground.setColorAt(0, state == 2 ? QColor(188, 208, 236)
                                    : (state == 1 ? QColor(255, 255, 255) : QColor(248, 250, 253)));
    ground.setColorAt(1, state == 2 ? QColor(160, 188, 226) : QColor(219, 230, 244));
    p.setPen(QPen(state == 0 ? kFrame : kInk, state == 2 ? 2.0 : 1.0));
    p.setBrush(ground);
    p.drawRoundedRect(box.adjusted(1, 1, -1, -1), 4, 4);
}

// A shape kind ("图形正", "图形三6", ...) drawn into box as the card draws it.
void DrawShapeKind(QPainter& p, const QString& kind, const CardRect& box, QSize area)
{
    CardElement shape;
    shape.Kind = kind;
    shape.Rect = box;
    shape.Colour = 0x8A4A1E; // the ink colour as 0x00BBGGRR
    shape.Opacity = 255;
    PaintCardElement(p, {0, 0, area.width(), area.height()}, shape);
}

// A pad button's face: the triangle of its orientation on a tile.
QImage DrawPadFace(QSize size, const QString& kind, int state)
{
    // The premultiplied image is filled transparent so the tile's rounded corners stay see-through
    // on the button.
    QImage face(size, QImage::Format_ARGB32_Premultiplied);
    face.fill(Qt::transparent);
    QPainter p(&face);
    DrawTile(p, QRectF(face.rect()), state);
    // A 7-pixel margin on each side gives a 34 x 34 pad button a 20 x 20 triangle.
    DrawShapeKind(p, kind, {7, 7, size.width() - 14, size.height() - 14}, size);
    return face;
}

// One of the three shape buttons: a tile with the shape over its name, shown pressed
// while it is the chosen shape.
class ShapeChoiceButton : public QAbstractButton {
public:
    ShapeChoiceButton(const QString& name, const QString& tag, const QString& kind, const QString& caption,
                      const QRect& place, QWidget* parent)
        : QAbstractButton(parent), kind_(kind)
    {
        setObjectName(name);
        SetControlTag(this, tag);
        setText(caption);
        setToolTip(caption);
        // The button is checkable only for its pressed look; because nextCheckState does nothing,
        // a click never toggles it, and PressShapeButton sets the checked state.
        setCheckable(true);
        setCursor(Qt::PointingHandCursor);
        setGeometry(place);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        // Checked and held down share the pressed look; hover counts only for an unchecked button
        // that is not held.
        const int state = isChecked() || isDown() ? 2 : (underMouse() ? 1 : 0);
        DrawTile(p, QRectF(rect()), state);
        // On the 64 x 72 buttons the shape is a 36-pixel square at (14, 10), which leaves the
        // caption its band from y 52.
        const int side = width() - 28;
        DrawShapeKind(p, kind_, {14, 10, side, side}, size());
        p.setPen(kInk);
        p.setFont(SongFont(12, isChecked(), FontUnit::Pixels));
        p.drawText(QRect(0, height() - 20, width(), 16), Qt::AlignCenter, text());
    }
    void enterEvent(QEnterEvent* event) override
    {
        // The button repaints on enter and leave because paintEvent takes the hover look from
        // underMouse().
        update();
        QAbstractButton::enterEvent(event);
    }
    void leaveEvent(QEvent* event) override
    {
        update();
        QAbstractButton::leaveEvent(event);
    }
    // Pressing the chosen shape again keeps it chosen.
    void nextCheckState() override {}

private:
    QString kind_;
};

const QString kLabelStyle = QStringLiteral("color: #1e3f6e;");

} // namespace

ShapePropertiesDialog::ShapePropertiesDialog(QWidget* parent)
    : ShapedDialog(kShapePropertiesDialog, QSize(380, 250), kKeyMagenta, QStringLiteral("插入图形"), parent)
{
    setFont(SongFont(9));
    // PressShapeButton stores each row's tag in gShapeKindCode, so the tag becomes the first field
    // of the result.
    const struct {
        const char16_t* name;
        const char16_t* tag;
        const QString kind;
        const char16_t* caption;
        int x;
    } shapes[] = {{u"图形按钮1", u"圆", kKindEllipse, u"椭圆", 20},
                  {u"图形按钮2", u"正", kKindRectangle, u"矩形", 92},
                  {u"图形按钮3", u"三", TriangleKind(2), u"三角形", 164}};
    for (const auto& s : shapes)
        shapeButtons_ << new ShapeChoiceButton(QString::fromUtf16(s.name), QString::fromUtf16(s.tag), s.kind,
                                               QString::fromUtf16(s.caption), QRect(s.x, 54, 64, 72), this);
    // These connections rely on the table's order: index 0 is the ellipse, 1 the rectangle, 2 the
    // triangle.
    connect(shapeButtons_[0], &QAbstractButton::clicked, this, &ShapePropertiesDialog::ChooseCircleShape);
    connect(shapeButtons_[1], &QAbstractButton::clicked, this, &ShapePropertiesDialog::ChooseRectangleShape);
    connect(shapeButtons_[2], &QAbstractButton::clicked, this, &ShapePropertiesDialog::ChooseTriangleShape);

    AddLabel(this, "标签3", QStringLiteral("颜色:"), QRect(20, 146, 56, 20))->setStyleSheet(kLabelStyle);
    colour_ = AddColourPicker(this, "颜色选择器1", QRect(78, 146, 48, 20), 0);
    AddLabel(this, "标签4", QStringLiteral("透明度:"), QRect(20, 180, 56, 20))->setStyleSheet(kLabelStyle);
    transparency_ = PlaceNamed(new QScrollBar(Qt::Horizontal, this), "横向滚动条3", QRect(78, 182, 150, 16));
    // Alpha runs 1..255, so the result never carries 0.
    transparency_->setRange(1, 255);
    transparency_->setSingleStep(1);
    transparency_->setPageStep(10);

    // The orientation pad: eight buttons clockwise from the top-left around the preview.
    padLabel_ = AddLabel(this, "标签2", QStringLiteral("外形"), QRect(250, 46, 106, 18));
    padLabel_->setStyleSheet(kLabelStyle);
    padLabel_->setAlignment(Qt::AlignCenter);
    constexpr int kCell = 34;
    constexpr int kStep = 36;
    const QPoint padOrigin(250, 68);
    // These are cells of a 3 x 3 grid, indexed by digit - 1 and going clockwise; the middle cell
    // (1, 1) is left for the preview. Digit 4, in cell (2, 1), lands at (250 + 72, 68 + 36) =
    // (322, 104).
    const QPoint cells[8] = {{0, 0}, {1, 0}, {2, 0}, {2, 1}, {2, 2}, {1, 2}, {0, 2}, {0, 1}};
    for (int digit = 1; digit <= 8; ++digit) {
        auto* button = new PictureButton(QStringLiteral("按钮%1").arg(digit), this);
        // PickShapeOrientation reads this digit tag back into gShapeOrientation.
        SetControlTag(button, digit);
        button->setGeometry(QRect(padOrigin + cells[digit - 1] * kStep, QSize(kCell, kCell)));
        const QString kind = TriangleKind(digit);
        // DrawFaces draws a face for each state, and the state-0 face is kept as the icon that
        // ShowOrientationPreview copies.
        const QImage face = DrawPadFace(button->size(), kind, 0);
        button->DrawFaces([kind](QSize size, int state) { return DrawPadFace(size, kind, state); });
        button->setIcon(QIcon(QPixmap::fromImage(face))); // the picture the preview takes
        button->setToolTip(QStringLiteral("外形 %1").arg(digit));
        connect(button, &QAbstractButton::clicked, this, [this, button] { PickShapeOrientation(button); });
        padButtons_ << button;
    }
    // The preview sits in the middle cell at (286, 104), the same size as a pad button.
    preview_ = AddLabel(this, "图片框1", QString(), QRect(padOrigin + QPoint(kStep, kStep), QSize(kCell, kCell)));

    auto* confirm = AddCommandButton(this, "超级按钮3", QStringLiteral("确认"), QRect(272, 204, 84, 28));
    connect(confirm, &QAbstractButton::clicked, this, &ShapePropertiesDialog::ConfirmShapeProperties);

    // This call runs last because it needs padButtons_, colour_ and transparency_ to exist.
    InitShapePropertiesDialog();
}

void ShapePropertiesDialog::InitShapePropertiesDialog()
{
    // The defaults are orientation 1 with its picture, colour 0, alpha 255 and the rectangle,
    // which hides the pad.
    gShapeOrientation = 1;
    ShowOrientationPreview(padButtons_[0]);
    colour_->SetColour(0);
    transparency_->setValue(255);
    ChooseRectangleShape();
}

void ShapePropertiesDialog::PressShapeButton(QAbstractButton* button)
{
    for (QAbstractButton* shape : shapeButtons_)
        shape->setChecked(shape == button);
    // The stored code is the button's tag string (圆, 正 or 三), not its index.
    gShapeKindCode = ControlTag(button);
}

void ShapePropertiesDialog::ShowOrientationPad(bool shown)
{
    for (QAbstractButton* button : padButtons_)
        button->setVisible(shown);
    preview_->setVisible(shown);
    padLabel_->setVisible(shown);
}

void ShapePropertiesDialog::ChooseCircleShape()
{
    PressShapeButton(shapeButtons_[0]);
    // Hiding the pad leaves gShapeOrientation at its last digit, and that digit still goes into
    // the result.
    ShowOrientationPad(false);
}

void ShapePropertiesDialog::ChooseRectangleShape()
{
    PressShapeButton(shapeButtons_[1]);
    ShowOrientationPad(false);
}

void ShapePropertiesDialog::ChooseTriangleShape()
{
    PressShapeButton(shapeButtons_[2]);
    ShowOrientationPad(true);
}

void ShapePropertiesDialog::PickShapeOrientation(QAbstractButton* button)
{
    // This reads the number form of the tag set by SetControlTag(button, digit), so the value is
    // 1..8.
    gShapeOrientation = ControlTagNumber(button);
    ShowOrientationPreview(button);
}

void ShapePropertiesDialog::ShowOrientationPreview(QAbstractButton* button)
{
    // The preview copies the icon at the button's size, which is the unpressed face drawn in the
    // constructor.
    preview_->setPixmap(button->icon().pixmap(button->size()));
}

void ShapePropertiesDialog::ConfirmShapeProperties()
{
    // The fields are, in order: shape tag, picker colour, alpha and orientation digit, for example
    // "三;0;255;4".
    gDialogText = QStringLiteral("%1;%2;%3;%4")
                      .arg(gShapeKindCode)
                      .arg(colour_->Colour())
                      .arg(transparency_->value())
                      .arg(gShapeOrientation);
    // Only this path writes gDialogText.
    accept();
}

void RunShapePropertiesDialog(QWidget* parent)
{
    // The dialog lives on the stack and is destroyed when RunModal returns, so callers read the
    // result from the globals.
    ShapePropertiesDialog dialog(parent);
    RunModal(dialog);
}
