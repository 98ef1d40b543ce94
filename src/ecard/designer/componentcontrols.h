#pragma once
// The controls of the nine component kinds. Each holds the settings that copying,
// saving and the test run read, and draws itself. On the design surface a control
// takes no input (the surface handles every press); in run mode it does.
#include <QByteArray>
#include <QImage>
#include <QString>
#include <QWidget>
#include <cstdint>
#include <functional>

#include "ecard/card/shownpicture.h"

class ComponentControl : public QWidget {
    Q_OBJECT
public:
    ComponentControl(int kindNumber, QWidget* parent);

    int KindNumber() const { return kind_; }
    QString Tag() const { return tag_; }
    void SetTag(const QString& tag) { SetAndRepaint(tag_, tag); }

    // The rectangle in the surface's client pixels; values beyond the component
    // bounds are clamped (a negative side becomes 0).
    QRect Rect() const { return geometry(); }
    void SetRect(const QRect& rect);

    // A new control of the same kind on parent with this one's settings, hidden, at
    // this one's size; the caller places and shows it.
    ComponentControl* Clone(QWidget* parent) const;

    // Run mode lets the control take the mouse and the keyboard.
    void SetRunMode(bool on);

protected:
    // Stores value in field and redraws the control.
    template <class T> void SetAndRepaint(T& field, const T& value)
    {
        field = value;
        update();
    }
    // Copies the settings of the kind from other (a control of the same class).
    virtual void CopySettings(const ComponentControl& other) = 0;

private:
    int kind_;
    QString tag_;
};

// Kind "1": a picture box; its tag holds a code picture's element data.
class PictureBoxControl : public ComponentControl {
    Q_OBJECT
public:
    explicit PictureBoxControl(QWidget* parent);
    QByteArray Picture() const { return bytes_; }
    void SetPicture(const QByteArray& bytes);
    // SetPicture with the picture already decoded for shown (DecodeForPictureBox) and
    // held for the paints to come; tells whether it shows (else the control shows no
    // picture, as one that does not decode).
    bool TakePicture(const QByteArray& bytes, QSize shown, QImage decoded);
    // The picture is decoded at the size the control is shown, in device pixels: of
    // the control, or of a box of size on card.
    QSize ShownSize() const;
    static QSize ShownSizeOf(QSize size, const QWidget& card);

protected:
    void CopySettings(const ComponentControl& other) override;
    void paintEvent(QPaintEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    // Takes the decode handed over by the control this one was copied from, when it
    // was made for the size this one is shown at; drops it either way.
    void TakeInheritedPicture();

    QByteArray bytes_;
    ShownPicture shown_;
    ShownPixels inherited_;
};

// Kind "2": a transparent label; lines are separated by "\r\n".
class TextLabelControl : public ComponentControl {
    Q_OBJECT
public:
    explicit TextLabelControl(QWidget* parent);
    QString Caption() const { return caption_; }
    void SetCaption(const QString& caption) { SetAndRepaint(caption_, caption); }
    int32_t TextColour() const { return textColour_; }
    void SetTextColour(int32_t bgr) { SetAndRepaint(textColour_, bgr); }

protected:
    void CopySettings(const ComponentControl& other) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QString caption_;
    int32_t textColour_ = 0;
};

// Kind "3": a media player, drawn in its display mode ("full", "mini", "none"). Its
// tag is the autoplay word "开启" or "关闭" followed by the media path.
class MediaPlayerControl : public ComponentControl {
    Q_OBJECT
public:
    explicit MediaPlayerControl(QWidget* parent);
    QString DisplayMode() const { return mode_; }
    void SetDisplayMode(const QString& mode) { SetAndRepaint(mode_, mode); }
    QString Address() const { return address_; }
    void SetAddress(const QString& address) { address_ = address; }

protected:
    void CopySettings(const ComponentControl& other) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QString mode_ = QStringLiteral("full");
    QString address_;
};

// Kind "4": a push button.
class ButtonControl : public ComponentControl {
    Q_OBJECT
public:
    explicit ButtonControl(QWidget* parent);
    QString Caption() const { return caption_; }
    void SetCaption(const QString& caption) { SetAndRepaint(caption_, caption); }

protected:
    void CopySettings(const ComponentControl& other) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QString caption_;
};

// Kind "5": an edit box. Scroll bars: 0 none, 1 horizontal, 2 vertical, 3 both.
class EditBoxControl : public ComponentControl {
    Q_OBJECT
public:
    explicit EditBoxControl(QWidget* parent);
    bool MultiLine() const { return multiLine_; }
    void SetMultiLine(bool on) { SetAndRepaint(multiLine_, on); }
    QString Content() const { return content_; }
    void SetContent(const QString& content) { SetAndRepaint(content_, content); }
    int ScrollBars() const { return scrollBars_; }
    void SetScrollBars(int mode) { SetAndRepaint(scrollBars_, mode); }
    bool ReadOnly() const { return readOnly_; }
    void SetReadOnly(bool on) { readOnly_ = on; }

protected:
    void CopySettings(const ComponentControl& other) override;
    void paintEvent(QPaintEvent* event) override;

private:
    bool multiLine_ = false;
    QString content_;
    int scrollBars_ = 0;
    bool readOnly_ = true;
};

// Kind "6": a shape box. Shape 0 矩形, 1 椭圆, 2 圆角矩形; line style 0..5 are
// Qt::NoPen..Qt::DashDotDotLine; effect 0 flat, 1 sunken, 2 raised.
class ShapeBoxControl : public ComponentControl {
    Q_OBJECT
public:
    explicit ShapeBoxControl(QWidget* parent);
    int Shape() const { return s_.shape; }
    void SetShape(int shape) { SetAndRepaint(s_.shape, shape); }
    int32_t FillColour() const { return s_.fill; }
    void SetFillColour(int32_t bgr) { SetAndRepaint(s_.fill, bgr); }
    int32_t LineColour() const { return s_.line; }
    void SetLineColour(int32_t bgr) { SetAndRepaint(s_.line, bgr); }
    int LineEffect() const { return s_.effect; }
    void SetLineEffect(int effect) { SetAndRepaint(s_.effect, effect); }
    int LineWidth() const { return s_.lineWidth; }
    void SetLineWidth(int width) { SetAndRepaint(s_.lineWidth, width); }
    int LineStyle() const { return s_.lineStyle; }
    void SetLineStyle(int style) { SetAndRepaint(s_.lineStyle, style); }

protected:
    void CopySettings(const ComponentControl& other) override;
    void paintEvent(QPaintEvent* event) override;

private:
    // Everything a copy takes over.
    struct Settings {
        int shape = 0;
        int32_t fill = 0xFFFFFF;
        int32_t line = 0;
        int effect = 0;
        int lineWidth = 1;
        int lineStyle = 1;
    };
    Settings s_;
};

// Kind "7": a hyperlink. Link kind 1 web address, 0 mail target.
class HyperlinkControl : public ComponentControl {
    Q_OBJECT
public:
    explicit HyperlinkControl(QWidget* parent);
    QString Title() const { return s_.title; }
    void SetTitle(const QString& title) { SetAndRepaint(s_.title, title); }
    int32_t TextColour() const { return s_.textColour; }
    void SetTextColour(int32_t bgr) { SetAndRepaint(s_.textColour, bgr); }
    int32_t BackColour() const { return s_.backColour; }
    void SetBackColour(int32_t bgr) { SetAndRepaint(s_.backColour, bgr); }
    int FontSize() const { return s_.fontSize; }
    void SetFontSize(int size) { SetAndRepaint(s_.fontSize, size); }
    int LinkKind() const { return s_.linkKind; }
    void SetLinkKind(int kind) { s_.linkKind = kind; }
    QString Url() const { return s_.url; }
    void SetUrl(const QString& url) { s_.url = url; }
    QString MailTarget() const { return s_.mail; }
    void SetMailTarget(const QString& target) { s_.mail = target; }

protected:
    void CopySettings(const ComponentControl& other) override;
    void paintEvent(QPaintEvent* event) override;

private:
    // Everything a copy takes over.
    struct Settings {
        QString title;
        int32_t textColour = 0xFF0000; // blue
        int32_t backColour = 0xFFFFFF;
        int fontSize = 9;
        int linkKind = 1;
        QString url = QStringLiteral("about:blank");
        QString mail;
    };
    Settings s_;
};

// Kind "8": a web browser. In the designer it shows the address held in its tag
// instead of loading it; the test run loads the page.
class BrowserControl : public ComponentControl {
    Q_OBJECT
public:
    explicit BrowserControl(QWidget* parent);

protected:
    void CopySettings(const ComponentControl&) override {}
    void paintEvent(QPaintEvent* event) override;
};

// Kind "9": a graphic button; its tag is the title. Faces are picture files drawn on
// magenta, which is keyed out; without faces it shows a plain face.
class GraphicButtonControl : public ComponentControl {
    Q_OBJECT
public:
    explicit GraphicButtonControl(QWidget* parent);
    QByteArray NormalPicture() const { return normal_; }
    QByteArray HotPicture() const { return hot_; }
    QByteArray PressedPicture() const { return pressed_; }
    void SetPictures(const QByteArray& normal, const QByteArray& hot, const QByteArray& pressed);

protected:
    void CopySettings(const ComponentControl& other) override;
    void paintEvent(QPaintEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QByteArray normal_, hot_, pressed_;
    ShownPicture normalFace_;
};

// A new control of kind number 1..9 (nullptr for any other number).
ComponentControl* MakeComponentControl(int kindNumber, QWidget* parent);

// Decodes bytes for a picture box whose picture is shown at shown, on the pool while
// the window goes on with the user's input kept out (AfterPoolWork); then(the picture,
// null when it does not decode) runs on the window thread, for TakePicture.
void DecodeForPictureBox(const QByteArray& bytes, QSize shown, std::function<void(QImage)> then);
