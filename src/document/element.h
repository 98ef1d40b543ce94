#pragma once
// The paper card in memory: an ordered list of elements, bottom to top.
//
// One card unit is 0.1 mm on the card and one pixel of the card picture at 100 %.
#include <QByteArray>
#include <QSize>
#include <QString>
#include <cstdint>
#include <vector>

struct CardRect {
    int32_t Left = 0;
    int32_t Top = 0;
    int32_t Width = 0;
    int32_t Height = 0;

    friend bool operator==(const CardRect&, const CardRect&) = default;
};

// One element of a paper card. Copies are independent (value semantics).
struct CardElement {
    QString Kind;         // see ElementKindCode below
    CardRect Rect;        // text box, picture target or shape bounds
    QString Category;     // text: "姓名", "地址", "联系方式", "其他"
    QByteArray Data;      // text: alignment code; picture: the picture file
    int32_t Colour = 0;   // 0x00BBGGRR: text or fill colour
    int32_t FontSize = 0; // text: points
    QString Content;      // text: lines joined by "\r\n"; picture: format or code data
    QString FontStyle;    // text: "正常", "粗体", "斜体", "粗斜体"
    QString FontName;     // text: face; picture: natural size "W;H"
    int32_t Opacity = 0;  // picture: percent 1..100; shape: alpha 1..255
    int32_t Rotation = 0; // picture: degrees clockwise
    bool Strikeout = false;
    bool Underline = false;
    QByteArray ProcessedPicture; // picture after opacity and rotation (PNG), or empty

    friend bool operator==(const CardElement&, const CardElement&) = default;
};

using ElementVector = std::vector<CardElement>;

// ElementKindCode texts.
inline const QString kKindText = QStringLiteral("文本");
inline const QString kKindPicture = QStringLiteral("图像");
inline const QString kKindShapePrefix = QStringLiteral("图形");
inline const QString kKindRectangle = QStringLiteral("图形正");
inline const QString kKindEllipse = QStringLiteral("图形圆");
inline const QString kKindTrianglePrefix = QStringLiteral("图形三");

enum class ElementFamily { Text, Picture, Shape, Unknown };
enum class ShapeForm { Rectangle, Ellipse, Triangle, None };

ElementFamily ClassifyKind(const QString& kind);
// The form of a shape kind; None for other shape characters and non-shapes.
ShapeForm ShapeFormOf(const QString& kind);
// TriangleOrientation digit 1..8 of "图形三" + digit; 0 when missing or out of range.
int TriangleDigit(const QString& kind);
QString TriangleKind(int digit);

// Element data written by the code dialogs into a picture element's Content: QR
// code data begins with "QR", barcode data with "TX".
bool IsQrElementData(const QString& data);
bool IsBarcodeElementData(const QString& data);

// TextAlignmentCode: the Data of a text element.
enum class TextAlignment { Left, Centre, Right, Invalid };
TextAlignment AlignmentFromData(const QByteArray& data);
QByteArray DataFromAlignment(TextAlignment alignment);

// The three card sizes; an invalid size for any other text.
inline const QString kCardSize90x55 = QStringLiteral("9.0*5.5cm");
inline const QString kCardSize90x54 = QStringLiteral("9.0*5.4cm");
inline const QString kCardSize55x90 = QStringLiteral("5.5*9.0cm");
QSize CardSizeUnits(const QString& cardSize);
bool IsKnownCardSize(const QString& cardSize);

// Card units to canvas pixels: trunc(units * zoom / 100).
int CardToScreen(int64_t units, int zoomPercent);
// Canvas pixels back to card units: trunc(pixels / (zoom / 100)); unchanged at 100.
int ScreenToCard(int pixels, int zoomPercent);
CardRect CardRectToScreen(const CardRect& rect, int zoomPercent);
