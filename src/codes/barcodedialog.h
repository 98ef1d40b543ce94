#pragma once
// The Code 39 barcode dialog: data, width and height in millimetres, a live preview
// and two advices (a barcode wider than 75 mm, data longer than 13 bytes). It takes
// the element data of the barcode being replaced in gDialogText and hands back the
// picture in gDialogBytes and its element data "TX;1;0;width;height;$data" in
// gDialogText; both are empty when it closes any other way than "确认".
//
// On a paper card the bars are drawn at 10 pixels per millimetre and the picture is
// stretched to trunc(width x 10) x trunc(height x 10), so fractions of a millimetre
// count; while the electronic card designer is loaded the bars are drawn at the
// screen's resolution and that picture is handed back as drawn.
#include <QByteArray>
#include <QImage>

#include "shell/windowlook.h"

class QLabel;
class QLineEdit;

class BarcodeDialog : public ShapedDialog {
    Q_OBJECT
public:
    explicit BarcodeDialog(QWidget* parent = nullptr);

    // Clears both advices, fills the boxes from gDialogText when it holds barcode
    // element data, empties the exchange and draws the preview.
    void LoadBarcodeDialog();
    // Draws the barcode of the boxes (whole millimetres) and shows it in 图片框1;
    // sizes outside 1..200 mm show no picture.
    void DrawBarcodePreview();
    // The width advice once per opening for a width over 75 mm, then the preview.
    void AdviseBarcodeWidth();
    // The length advice once per opening for data over 13 bytes at a width of at most
    // 80 mm, then the preview.
    void AdviseBarcodeDataLength();
    void RedrawBarcodeOnHeightChange();
    // Hands back the picture and its element data and closes; a width or height that
    // is not a number from 1 to 200 is refused with a message and the dialog stays.
    void ConfirmBarcodeDialog();
    void CancelBarcodeDialog();

private:
    double WidthMm() const;
    double HeightMm() const;
    bool InPaperMode() const;

    QLineEdit* data_;
    QLineEdit* width_;
    QLineEdit* height_;
    QLabel* canvasBox_;
    QLabel* preview_;
    QImage canvas_;
    QByteArray picture_; // the picture the preview shows, as drawn
};

// Stretches a picture to width x height pixels, nearest neighbour, with one factor
// (source width / width) for both axes; a row or column past the source takes its
// edge pixel. PNG bytes of a 24-bit picture on white; empty for a picture that does
// not decode or a size of 0 or less.
QByteArray ResampleBarcodePicture(const QByteArray& picture, int width, int height);
