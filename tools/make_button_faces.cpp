// Writes the graphic-button face sets that ship beside the program: one folder per
// set under the given root, each with 1.gif (normal), 2.gif (hot) and 3.gif
// (pressed), drawn on magenta, which the buttons key out. Qt reads GIF but writes
// none, so the files are written with giflib.
#include <gif_lib.h>

#include <QColor>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <cstdio>
#include <vector>

namespace {

const QSize kFaceSize(84, 28);
const QRgb kKey = qRgb(255, 0, 255);

// A rounded face in the colour; hot is lighter, pressed darker and shifted down.
QImage DrawFace(QColor base, int face)
{
    QImage shape(kFaceSize, QImage::Format_ARGB32_Premultiplied);
    shape.fill(Qt::transparent);
    QPainter p(&shape);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor top = face == 2 ? base.lighter(140) : face == 3 ? base.darker(130) : base.lighter(115);
    const QColor bottom = face == 3 ? base.darker(105) : base.darker(125);
    const QRectF body = QRectF(1, face == 3 ? 2 : 1, kFaceSize.width() - 2, kFaceSize.height() - 3);
    QLinearGradient fill(body.topLeft(), body.bottomLeft());
    fill.setColorAt(0, top);
    fill.setColorAt(1, bottom);
    p.setPen(QPen(base.darker(170), 1));
    p.setBrush(fill);
    p.drawRoundedRect(body, 8, 8);
    p.setPen(QPen(QColor(255, 255, 255, face == 3 ? 40 : 110), 1));
    p.drawLine(QPointF(body.left() + 8, body.top() + 2.5), QPointF(body.right() - 8, body.top() + 2.5));
    p.end();
    // Edge pixels either belong to the face (opaque) or to the key colour: no pink fringe.
    QImage out(kFaceSize, QImage::Format_RGB32);
    for (int y = 0; y < out.height(); ++y) {
        for (int x = 0; x < out.width(); ++x) {
            const QRgb c = shape.pixel(x, y);
            out.setPixel(x, y,
                         qAlpha(c) < 128
                             ? kKey
                             : qRgb(qRed(c) * 255 / qMax(1, qAlpha(c)), qGreen(c) * 255 / qMax(1, qAlpha(c)),
                                    qBlue(c) * 255 / qMax(1, qAlpha(c))));
        }
    }
    return out;
}

// Writes the picture as a GIF with a palette of at most 256 colours (the key exact).
bool WriteGif(const QImage& picture, const QString& path)
{
    QImage indexed = picture.convertToFormat(QImage::Format_Indexed8, Qt::ThresholdDither | Qt::AvoidDither);
    QList<QRgb> table = indexed.colorTable();
    const int count = int(table.size());
    int bits = 1;
    while ((1 << bits) < count)
        ++bits;
    std::vector<GifColorType> colours(size_t(1) << bits);
    for (int i = 0; i < count; ++i)
        colours[size_t(i)] = {GifByteType(qRed(table[i])), GifByteType(qGreen(table[i])), GifByteType(qBlue(table[i]))};
    int error = 0;
    GifFileType* file = EGifOpenFileName(QFile::encodeName(path).constData(), false, &error);
    if (!file)
        return false;
    ColorMapObject* map = GifMakeMapObject(1 << bits, colours.data());
    bool ok = map && EGifPutScreenDesc(file, picture.width(), picture.height(), bits, 0, map) == GIF_OK &&
              EGifPutImageDesc(file, 0, 0, picture.width(), picture.height(), false, nullptr) == GIF_OK;
    for (int y = 0; ok && y < indexed.height(); ++y)
        ok = EGifPutLine(file, const_cast<GifPixelType*>(indexed.constScanLine(y)), indexed.width()) == GIF_OK;
    GifFreeMapObject(map);
    return EGifCloseFile(file, &error) == GIF_OK && ok;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_button_faces <folder>\n");
        return 2;
    }
    const QDir root(QString::fromLocal8Bit(argv[1]));
    const struct {
        const char* name;
        QColor colour;
    } sets[] = {{"blue", QColor(52, 108, 178)}, {"green", QColor(58, 150, 98)}, {"orange", QColor(214, 124, 42)}};
    for (const auto& set : sets) {
        const QString folder = root.filePath(QString::fromUtf8(set.name));
        if (!QDir().mkpath(folder))
            return 1;
        for (int face = 1; face <= 3; ++face) {
            if (!WriteGif(DrawFace(set.colour, face), QDir(folder).filePath(QStringLiteral("%1.gif").arg(face)))) {
                std::fprintf(stderr, "cannot write %s\n", qPrintable(folder));
                return 1;
            }
        }
    }
    return 0;
}
