#pragma once
// DesignSurfaceWindow: the card's own window as the designer embeds it. It draws its
// frame, holds the nine hidden prototypes and the keyboard focus sink, and passes
// every press, move, release and key of its client area to an input handler.
#include <QByteArray>
#include <QImage>
#include <QWidget>
#include <array>
#include <cstdint>

#include "ecard/designer/cardwindowframe.h"
#include "shell/cardwindowsurface.h"

class ComponentControl;
class QKeyEvent;

class SurfaceInputHandler {
public:
    virtual ~SurfaceInputHandler() = default;
    // Positions are client pixels of the surface.
    virtual void SurfaceLeftPress(QPoint pos) = 0;
    virtual void SurfaceRightPress(QPoint pos) = 0;
    virtual void SurfaceMove(QPoint pos) = 0;
    virtual void SurfaceLeftRelease(QPoint pos) = 0;
    virtual void SinkKeyDown(QKeyEvent* event) = 0;
    virtual void SinkKeyUp(QKeyEvent* event) = 0;
};

class DesignSurfaceWindow : public QWidget, public CardWindowSurface {
    Q_OBJECT
public:
    explicit DesignSurfaceWindow(QWidget* parent = nullptr);

    void SetInputHandler(SurfaceInputHandler* handler) { handler_ = handler; }
    SurfaceInputHandler* InputHandler() const { return handler_; }

    // The client area: the components' parent.
    QWidget* Client() const { return client_; }
    // 中央事件相应: takes the keyboard focus for the surface.
    QWidget* FocusSink() const { return sink_; }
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
    QByteArray BackgroundPicture() const { return picture_; }
    void SetBackgroundPicture(const QByteArray& bytes) override;
    // 0 top-left, 1 tiled, 2 centred in the client area.
    int BackgroundMode() const { return pictureMode_; }
    void SetBackgroundMode(int mode);

    // The outline: one of the window shapes (0 the plain rectangle), or the pixels of
    // a picture (at the top-left, natural size) that differ from a key colour. Each
    // call replaces the outline the last one made; a picture that is empty, no picture
    // or all key colour leaves the plain outline.
    int OutlineShape() const { return outline_; }
    void SetOutlineShape(int32_t shape) override;
    void ShapeByPicture(const QByteArray& picture, int32_t key) override;
    // Takes the outline source has (shape or picture), cut to this window's size.
    void CopyOutline(const DesignSurfaceWindow& source);

    // Paints the client area's background (colour and picture).
    void PaintClientBackground(QPainter& painter) const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    // The user cannot close the embedded card window.
    void closeEvent(QCloseEvent* event) override;

private:
    void PlaceClient();
    void ApplyOutline();

    SurfaceInputHandler* handler_ = nullptr;
    QWidget* client_ = nullptr;
    QWidget* sink_ = nullptr;
    std::array<ComponentControl*, 9> prototypes_{};
    CardWindowLook look_;
    int32_t background_ = 0xFFFFFF; // white
    QByteArray picture_;
    int pictureMode_ = 0;
    int32_t outline_ = 0;
    bool pictureOutline_ = false;
    QImage outlinePicture_;
    int32_t outlineKey_ = 0;
};

// The answer to the card window's close query: always no.
bool RefuseSurfaceClose();
