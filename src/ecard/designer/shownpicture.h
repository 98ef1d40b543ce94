#pragma once
// The pictures of components, decoded at the size they are shown, with the pixels a
// card holds at once bounded. A card is the window its controls lie in (the
// designer's surface, the test run): past the bound a further picture is not decoded
// and draws as a picture that does not decode, however small its file.
#include <QByteArray>
#include <QImage>
#include <QSize>
#include <functional>

class QWidget;

// 16 M pixels (64 MB at four bytes a pixel): a real card's pictures at their shown
// sizes stay within a few million.
inline constexpr qint64 kMaxCardPicturePixels = qint64(16) << 20;

// One component's decoded picture. The pixels it holds count against its card until
// it is forgotten or goes.
class ShownPicture {
public:
    ShownPicture() = default;
    ~ShownPicture();
    ShownPicture(const ShownPicture&) = delete;
    ShownPicture& operator=(const ShownPicture&) = delete;

    // The picture bytes hold, decoded within shown (each side bounded; an invalid size
    // keeps the picture's own) for control and passed through prepare; decoded again
    // only when shown or control's card changed since. A null image when the bytes do
    // not decode or the card's pixels would go beyond kMaxCardPicturePixels.
    const QImage& For(const QWidget& control, const QByteArray& bytes, QSize shown,
                      const std::function<QImage(const QImage&)>& prepare = {});
    // Drops the decoded picture (the bytes changed); its pixels go back to the card.
    void Forget();

private:
    QImage image_;
    const QWidget* card_ = nullptr;
    qint64 held_ = 0;
    QSize decodedFor_;
    bool decoded_ = false;
};

// The pixels the pictures of the card (a top-level window) hold now.
qint64 CardPicturePixels(const QWidget* card);
