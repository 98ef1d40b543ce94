#pragma once
// Colour pickers and the colour popup. A picker is a small box whose background
// colour is the value; pressing it opens the popup just below it: 70 swatches and a
// more-colours button for the colour dialog. A pick closes the popup, writes the
// colour into the picker and makes the picker report the change once.
#include <QFrame>
#include <QList>
#include <QPointer>
#include <cstdint>
#include <functional>

#include "shell/windowlook.h"

class ColourPicker : public QFrame {
    Q_OBJECT
public:
    explicit ColourPicker(QWidget* parent = nullptr);
    int32_t Colour() const { return colour_; } // 0x00BBGGRR
    // Sets the value from code; reports nothing.
    void SetColour(int32_t bgr);
    // A left press runs handler instead of opening the popup below the picker itself
    // (the owner opens it, with the window it belongs to).
    void SetPressHandler(std::function<void()> handler) { pressHandler_ = std::move(handler); }

signals:
    // A colour was picked in the popup (also the unchanged colour after a cancelled
    // colour dialog).
    void colourPicked(int32_t bgr);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    int32_t colour_ = 0;
    std::function<void()> pressHandler_;
};

class ColourPopupWindow : public QWidget {
    Q_OBJECT
public:
    // A popup that writes a picked colour into target.
    ColourPopupWindow(QWidget* owner, ColourPicker* target);
    ~ColourPopupWindow() override;

    // The palette picture (174 x 158) from which the swatches take their colours.
    static QImage PalettePicture();
    // The picker that receives the picked colour; null once it is gone.
    ColourPicker* Target() const { return target_; }
    QWidget* CurrentFrame() const { return current_; }

    void TrackHoveredSwatch(QWidget* swatch);
    void HideHoverFrame();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void PickColourUnder(const QWidget* frame);
    QPointer<ColourPicker> target_;
    QImage palette_;
    QWidget* hover_;
    QWidget* current_;
};

// Opens the popup with its top-left corner at the screen point (x, y), owned by
// owner, for picker. A popup already open is closed first without a pick.
void ShowColourPopup(int x, int y, QWidget* owner, ColourPicker* picker);
// The open popup, or null.
ColourPopupWindow* OpenColourPopup();
// Puts the current-colour frame on the first swatch of that colour (decimal text of
// 0x00BBGGRR); gPopupColour := the value.
void MarkCurrentColour(const QString& colour);
// Closes the popup; writes the colour into the popup's picker when it still exists,
// which then reports it once.
void ApplyPickedColour(int32_t colour);
// The colour dialog; customs must hold 16 colours. True when the user confirmed
// (colour and customs then hold the dialog's values).
bool RunChooseColourDialog(QWidget* owner, int32_t& colour, QList<int32_t>& customs, int32_t fullOpen);
