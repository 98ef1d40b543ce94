#pragma once
// The QR code dialog, titled "QR二维码": five payload formats, each a page of field
// boxes (China Mobile with five kinds of its own), a colour, an output size and a
// preview drawn about 300 ms after the last change. It takes the element data of
// the QR picture being replaced in gDialogText and, on "确认", hands back the
// picture in gDialogBytes and "QR;format;kind;colour;size;$payload" in gDialogText;
// "取消" empties both. Pages change only through the format buttons and the kind
// radios, so the pressed button and the selected radio always name the pages shown.
#include <QHash>
#include <QList>
#include <QString>

#include "shell/windowlook.h"

class QAbstractButton;
class QFrame;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QRadioButton;
class QTabWidget;
class QTimer;
class QrMakerControl;

class QrCodeDialog : public ShapedDialog {
    Q_OBJECT
public:
    explicit QrCodeDialog(QWidget* parent = nullptr);

    // Binds gQrMaker to this dialog's QRmaker1 and puts the dialog into the state that
    // produced the element data in gDialogText, or into its form's state.
    void LoadQrDialog();
    // Presses a format button and shows its page.
    void SelectQrFormat(QAbstractButton* button);
    // Selects a China Mobile kind radio and shows its page.
    void SelectChinaMobileKind(QRadioButton* radio);
    // Takes a swatch's colour for the code.
    void PickQrColour(QFrame* swatch);
    // Sets the tick count back and (re)starts 时钟1.
    void RestartQrPreviewDelay();
    // One tick of 时钟1: the third tick after the last change draws the preview.
    void RefreshQrPreviewOnTick();
    void EncodeQrPreview(const QString& text, int width, int height, int colour);
    void ShowQrPreviewPicture(int width, int height, int colour);
    // Hands back the picture and its element data and closes; a payload too large for
    // any QR symbol is refused with a message and the dialog stays.
    void ConfirmQrDialog();
    void CancelQrDialog();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    // The payload of the boxes of the current format (and kind).
    QString CurrentQrPayload() const;
    void BuildFormatButtons();
    void BuildPages();
    void BuildSidePanel();
    void FillFields(int format, int kind, const QString& payload);
    void MarkSwatch(QFrame* swatch);

    QList<QAbstractButton*> formatButtons_; // by format number
    QList<QRadioButton*> kindRadios_;       // by kind number
    QList<QRadioButton*> sizeRadios_;       // 大, 中, 小
    QList<QFrame*> swatches_;
    QHash<QString, QLineEdit*> boxes_; // every field box, by name
    QTabWidget* formats_ = nullptr;
    QTabWidget* kinds_ = nullptr;
    QPlainTextEdit* plainText_ = nullptr;
    QLabel* preview_ = nullptr;
    QTimer* timer_ = nullptr;
    QrMakerControl* maker_ = nullptr;
    bool shownOnce_ = false;
};

// Replaces the shell's stand-ins for "QrCodeDialog" and "BarcodeDialog" with the
// real dialogs, so the picture-source chooser opens them.
void RegisterCodeDialogs();
