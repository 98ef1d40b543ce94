#pragma once
// The picture effects of the paper designer: mirroring, brightness and grey. The pixel
// passes are plain functions on pictures and picture bytes; the commands apply them to
// the selected picture element, store the result as PNG bytes and repaint it (one undo
// snapshot). The processing menu (处理菜单) offers them beside the alignments.
#include <QByteArray>
#include <QImage>

class QMenu;

enum class PictureEffect { FlipTopBottom, FlipLeftRight, Brighten, Darken, Grey };

// The effect applied to picture, as a Format_ARGB32 picture of the same size. Mirrors
// move pixels unchanged (alpha included). Grey writes the truncated mean of red, green
// and blue into all three. Brighten and darken add +10 / -10 to each of red, green and
// blue where the sum stays within 0..255 and leave the channel as it was otherwise.
QImage ApplyPictureEffect(const QImage& picture, PictureEffect effect);
// The effect applied to a picture file, as PNG bytes; empty when the bytes do not
// decode or the result cannot be encoded.
QByteArray ApplyPictureEffectToBytes(const QByteArray& pictureBytes, PictureEffect effect);

// Commands on the selected element. They do nothing unless a picture element is
// selected. The effect is made on the pool while the window answers, the user's input
// kept out (AfterPoolWork), and lands as one undo step; a picture that cannot be
// processed keeps its data and a "提示" box says so.
void FlipPictureTopBottom(); // "水平镜像"
void FlipPictureLeftRight(); // "垂直镜像"
void AdjustBrightness(int delta);
void BrightenPicture();      // "增强亮度", +10
void DarkenPicture();        // "减弱亮度", -10
void ConvertPictureToGrey(); // "黑白效果"

// Adds the submenus "图像处理" (mirror, brightness, grey) and "位置调整" (the six
// alignments), in this order, to the processing menu.
void FillProcessingMenu(QMenu* menu);
// Pops the processing menu up at the mouse position.
void ShowProcessingMenu(QMenu* menu);
