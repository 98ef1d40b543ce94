#pragma once
// The look shared by the program's own windows: frameless windows whose outline is
// their background picture (pixels of the key colour are cut out), dragged by any
// press on the picture, and picture buttons with three faces. All pictures are
// drawn in code: the window backgrounds here, the designers' icons and tool-button
// faces in shell/toolfaces.h.
#include <QAbstractButton>
#include <QColor>
#include <QDialog>
#include <QImage>
#include <functional>

#include "platform/fonts.h"
#include "shell/palette.h"

// How a shaped window's background picture is laid out: a rounded body on the key
// colour (its corners are cut away by the mask), filled with a gradient, with an
// optional title band across the top and an optional outline.
struct WindowBackground {
    QSize size;
    QColor key = kKeyMagenta;
    qreal radius = 10;
    QColor groundTop = kGroundTop;
    QColor groundBottom = kGroundBottom;
    bool diagonalGround = false; // the ground's gradient runs corner to corner
    int bandHeight = 0;          // 0: no title band
    QColor bandTop = kBandTop;
    QColor bandBottom = kBandBottom;
    QColor outline = kOutline; // an invalid colour draws none
};
// The one painter of shaped window backgrounds: draws the body, band and outline
// with hard edges, so the key colour stays pure. Callers paint their own captions
// and pictures over the result.
QImage DrawWindowBackground(const WindowBackground& look);

class QPainter;
// A designer's title and subtitle on its title band, right of its emblem.
void DrawBandTitle(QPainter& p, const QString& title, const QString& subtitle);

// Our standard window picture: a body with a 40-pixel title band showing title.
QImage DrawWindowPicture(QSize size, const QColor& key, const QString& title);

// Cuts a widget to the pixels of picture that differ from key.
void ShapeByPicture(QWidget* widget, const QImage& picture, const QColor& key);

// Places a top-level window in the middle of its owner's window, or of the screen
// when it has no visible owner, and keeps it on the screen.
void CentreWindow(QWidget* window, const QWidget* owner = nullptr);

// A frameless modal window with a shaped background picture.
class ShapedDialog : public QDialog {
    Q_OBJECT
public:
    ShapedDialog(const QString& objectName, QSize size, const QColor& key, const QString& title,
                 QWidget* parent = nullptr);
    void SetBackground(const QImage& picture);
    const QImage& Background() const { return background_; }

    // Shown in the middle of the owner or the screen (unless code has placed it).
    void setVisible(bool visible) override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    QImage background_;
    QColor key_;
};

// A button shown as a picture, with normal, hot (pointer over it) and pressed faces.
class PictureButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit PictureButton(const QString& objectName, QWidget* parent = nullptr);
    // The one way a picture button gets its faces: draw(state) draws each face at the
    // button's size, state 0 normal, 1 hot (pointer over it), 2 pressed.
    using FaceDrawer = std::function<QImage(QSize size, int state)>;
    void DrawFaces(const FaceDrawer& draw);
    // Draws the three faces of a choice button: an emblem letter or glyph over a caption,
    // inside the part of the button that lies within its window. Call it once the
    // button has its place.
    void SetChoice(const QString& caption, const QString& glyph, const QColor& accent);

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    QImage normal_, hot_, pressed_;
    bool hover_ = false;
};

class QFrame;
// A busy box: a small hidden panel at place with a turning-wheel icon over one line of
// text ("载入中", "处理中."), shown while a slow job runs. Windows whose icon and text
// controls have names of their own pass them.
QFrame* MakeBusyBox(const QString& objectName, const QRect& place, const QString& text, QWidget* parent,
                    const QString& iconName = QString(), const QString& textName = QString());
// Shows a busy box above its siblings and paints it at once, before the job it stands
// for holds the window thread.
void ShowBusyBox(QWidget* box);

class QMouseEvent;
// On a left press, moves window with the pointer once it is dragged, until the button
// is released: by the window system's move, or, where the system refuses it (no
// window manager), by following the pointer itself. A press released without a drag
// moves nothing. False for any other press.
bool MoveWindowOnPress(QWidget* window, QMouseEvent* event);
// The same for a left press at pressGlobal that a control has taken (a PressLabel).
void MoveWindowOnDrag(QWidget* window, QPoint pressGlobal);

// A small close box at the right end of a shaped window's title strip; it rejects
// the dialog.
QAbstractButton* AddCloseBox(ShapedDialog* dialog);
