#pragma once
// The look shared by the program's own windows: frameless windows whose outline is
// their background picture (pixels of the key colour are cut out), dragged by any
// press on the picture, and picture buttons with three faces. All pictures are
// drawn here in code.
#include <QAbstractButton>
#include <QColor>
#include <QDialog>
#include <QImage>

inline const QColor kKeyMagenta(255, 0, 255);
inline const QColor kKeyGreen(0, 255, 0);

// Our standard window picture: a rounded panel with a title strip on a key-colour
// ground, so the corners are cut away by the mask.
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
    QColor KeyColour() const { return key_; }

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
    void SetFaces(const QImage& normal, const QImage& hot, const QImage& pressed);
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

// The program's Song face (宋体, mapped to the installed Song face) at a size in
// points (text of controls) or in pixels (text drawn into our window pictures).
enum class FontUnit { Points, Pixels };
QFont SongFont(int size, bool bold = false, FontUnit unit = FontUnit::Points);

class QFrame;
// A busy box: a small hidden panel at place with a turning-wheel icon over one line of
// text ("载入中", "处理中."), shown while a slow job runs. Windows whose icon and text
// controls have names of their own pass them.
QFrame* MakeBusyBox(const QString& objectName, const QRect& place, const QString& text, QWidget* parent,
                    const QString& iconName = QString(), const QString& textName = QString());

class QMouseEvent;
// On a left press, moves window with the pointer until the button is released: by the
// window system's move, or, where the system refuses it (no window manager), by
// following the pointer itself. False for any other press.
bool MoveWindowOnPress(QWidget* window, QMouseEvent* event);

class QPushButton;
// A command button in the program's look, placed at place on parent.
QPushButton* MakeCommandButton(const QString& objectName, const QString& text, const QRect& place,
                               QWidget* parent);

// A small close box at the right end of a shaped window's title strip; it rejects
// the dialog.
QAbstractButton* AddCloseBox(ShapedDialog* dialog);
