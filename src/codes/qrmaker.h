#pragma once
// QR code pictures. QrMakerControl is the encoder component a QR picture comes from:
// it holds the text it was last given and the symbol picture of that text. A window
// that makes QR codes owns one; QrControlWrapper binds to it, gives it its fixed
// settings and turns its picture into a card picture of the wanted size and colour.
#include <QByteArray>
#include <QImage>
#include <QObject>
#include <QPointer>
#include <QString>

class QrMakerControl : public QObject {
    Q_OBJECT
public:
    enum class ErrorLevel { Low, Medium, Quartile, High };

    explicit QrMakerControl(QObject* parent = nullptr);

    void SetErrorLevel(ErrorLevel level);
    // Size of one module in the control's picture, in pixels (at least 1).
    void SetModulePixels(int pixels);
    // White modules around the symbol on every side (at least 0).
    void SetQuietZoneModules(int modules);

    // Encodes the GB18030 bytes of text as they are (control bytes included) in 8-bit
    // mode, at the smallest symbol version that holds them; empty text gives a
    // symbol without data. Text longer than the largest symbol holds leaves no
    // picture.
    void SetText(const QString& text);
    QString Text() const { return text_; }

    // The symbol, black on white, square; a null image when there is none. Encoded
    // when first asked for after a change, so settings given one after the other
    // encode the text once.
    QImage Picture() const;

private:
    void Encode() const;

    ErrorLevel level_ = ErrorLevel::Medium;
    int modulePixels_ = 1;
    int quietZone_ = 4;
    QString text_;
    mutable bool encoded_ = false;
    mutable QImage picture_;
};

class QrControlWrapper {
public:
    // Binds to a control (binding again replaces it) and gives the control its fixed
    // settings: error-correction level M, 10-pixel modules, a 4-module quiet zone.
    void Bind(QrMakerControl* control);
    bool IsBound() const { return !control_.isNull(); }

    // Hands the text to the bound control unchanged (China Mobile's 0x01 0x10 too).
    void SetText(const QString& text);

    // The bound control's symbol fitted into width x height pixels on white by the
    // card's JPEG thumbnail maker; each side is truncated, so a square comes out
    // width x height or one pixel short.
    // Colour 0 gives JPEG bytes; any other colour (0x00BBGGRR) gives BMP bytes in
    // which every pixel whose 0x00BBGGRR value is at most 0x7C837D (grey levels 0 to
    // 124 of the fitted black) takes the colour. Empty bytes when unbound, when the
    // control holds no symbol, or for a size of 0 or less.
    QByteArray MakePicture(int width, int height, int colour) const;

    // The bound control's symbol exactly as the control drew it, as PNG bytes.
    QByteArray MakePlainPicture() const;

private:
    QPointer<QrMakerControl> control_;
};
