#pragma once
// CardSurfaceWindow: the card's own window, as the designer edits it and the test run
// shows it. It draws its frame and its client area's background, holds the nine
// hidden prototypes whose clones are the components, and carries the card-window
// look (title, boxes, border, background, outline).
#include <QByteArray>
#include <QImage>
#include <QWidget>
#include <array>
#include <cstdint>

#include "ecard/card/cardwindowframe.h"
#include "ecard/card/shownpicture.h"
#include "shell/cardwindowsurface.h"

class ComponentControl;
class QMouseEvent;

class CardSurfaceWindow : public QWidget, public CardWindowSurface {
    Q_OBJECT
public:
    explicit CardSurfaceWindow(QWidget* parent = nullptr);

    // The client area: the components' parent.
    QWidget* Client() const { return client_; }
    // The hidden prototype of kind number 1..9.
    ComponentControl* Prototype(int kindNumber) const;
    // A new component control: a clone of the kind's prototype on the client area,
    // shown at (0, 0) in the prototype's size; nullptr for an unknown kind.
    ComponentControl* ClonePrototype(int kindNumber);

    QSize OuterSize() const { return size(); }
    // Sides are clamped to 0..4096.
    void SetOuterSize(QSize size);
    QSize ClientSize() const { return client_->size(); }

    const CardWindowLook& Look() const { return look_; }
    bool HasBorder() const { return look_.border; }
    void SetBorder(bool on);
    QString Title() const { return look_.title; }
    void SetTitle(const QString& title);
    bool HasControlBox() const { return look_.closeBox; }
    void SetControlBox(bool on);
    bool HasMinimiseBox() const { return look_.minimiseBox; }
    void SetMinimiseBox(bool on);

    int32_t BackgroundColour() const { return background_; }
    void SetBackgroundColour(int32_t bgr);
    // The background picture is shown at its own size, asked of the pool at the first
    // paint and drawn once it lands; its pixels count against the card like a
    // component's picture, and past the card's bound none is drawn (as for bytes that
    // hold no picture).
    QByteArray BackgroundPicture() const override { return picture_; }
    void SetBackgroundPicture(const QByteArray& bytes) override;
    bool ShowsBackgroundPicture() override;
    void SetBackgroundPictureLater(const QByteArray& bytes, std::function<void(bool)> then) override;
    // 0 top-left, 1 tiled, 2 centred in the client area.
    int BackgroundMode() const { return pictureMode_; }
    void SetBackgroundMode(int mode);

    // The outline: one of the window shapes (0 the plain rectangle), or the pixels of
    // a picture (at the top-left, natural size) that differ from a key colour. Each
    // call replaces the outline the last one made; a picture that is empty, no picture,
    // past the card's bound of decoded pixels or all key colour leaves the plain
    // outline. A picture not kept is made on the pool: the plain outline meanwhile, the
    // picture's once it lands.
    int OutlineShape() const { return outline_; }
    void SetOutlineShape(int32_t shape) override;
    void ShapeByPicture(const QByteArray& picture, int32_t key) override;
    bool ShowsOutlinePicture() const override { return pictureOutline_; }
    void ShapeByPictureLater(const QByteArray& picture, int32_t key, std::function<void(bool)> then) override;
    // Takes the outline source has (shape or picture), cut to this window's size.
    void CopyOutline(const CardSurfaceWindow& source);

    // Paints the client area's background (colour and picture).
    void PaintClientBackground(QPainter& painter) const;
    // The part of the background picture the client area shows in the mode chosen; a
    // null rectangle when the picture is decoded whole (a drawing, whose size is known
    // only once drawn, or a header that does not read).
    QRect ShownBackgroundPart() const;
    // The same for a picture of size (invalid: decoded whole).
    QRect BackgroundPartOf(QSize size) const;
    // The background picture as it is drawn now (the part shown, or whole): null when
    // it does not decode or has not landed yet (ShownPicture::For).
    const QImage& ShownBackground() const;
    // A press, move or release of a mouse button on the client area; the client
    // takes it whether or not the surface does anything with it.
    virtual void ClientMouseEvent(QMouseEvent* event);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    // Called whenever the client area has been placed anew.
    virtual void ClientPlaced() {}

private:
    void PlaceClient();
    void ApplyOutline();
    // SetBackgroundPicture with the picture's size already read from its header.
    void ShowBackground(const QByteArray& bytes, QSize size);

    QWidget* client_ = nullptr;
    std::array<ComponentControl*, 9> prototypes_{};
    CardWindowLook look_;
    int32_t background_ = 0xFFFFFF; // white
    QByteArray picture_;
    mutable ShownPicture shownBackground_; // picture_ as shown, asked at the first paint
    QSize pictureSize_; // picture_'s upright size from its header; invalid for a drawing
    int pictureMode_ = 0;
    int32_t outline_ = 0;
    bool pictureOutline_ = false;
    ShownPicture outlinePicture_;
    int32_t outlineKey_ = 0;
};
