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
    // The same symbol and quiet zone at one pixel a module, whatever the module size:
    // a 1-bit picture (Format_Mono) whose colour 0 is white and colour 1 black.
    QImage Modules() const;

private:
    void Encode() const;

    ErrorLevel level_ = ErrorLevel::Medium;
    int modulePixels_ = 1;
    int quietZone_ = 4;
    QString text_;
    mutable bool encoded_ = false;
    mutable QImage modules_;
    mutable QImage picture_; // modules_ at modulePixels_, made when first asked for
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

    // The bound control's symbol as a sharp two-colour picture for a card: every
    // module a square of whole pixels, the largest that fits side x side (one pixel
    // at least), in white and colour (0x00BBGGRR; 0 is black), as a 1-bit PNG. Drawn
    // into a box it shows the symbol as MakePicture's does, without grey edges, and
    // its modules come back whole (QrModulesOf). Empty bytes as for MakePicture.
    QByteArray MakeTwoColourPicture(int side, int colour) const;

    // The bound control's symbol exactly as the control drew it, as PNG bytes.
    QByteArray MakePlainPicture() const;

private:
    QPointer<QrMakerControl> control_;
};

// The module picture (one pixel a module, quiet zone included) of a picture that
// MakeTwoColourPicture made: 1-bit, colour 0 white and colour 1 the symbol's colour.
// The module size is read off the top-left finder pattern, seven modules wide, and
// the picture must be exactly the module picture scaled by it; a null image for any
// other picture (a JPEG's pixels, a picture of another kind or scale, no symbol).
QImage QrModulesOf(const QImage& picture);
