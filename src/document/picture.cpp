#include "document/picture.h"

#include <QPainter>
#include <algorithm>
#include <cmath>
#include <isa-l/igzip_lib.h>
#include <memory>
#include <vector>
#include <zlib.h>

#include "document/drawnpictures.h"
#include "document/state.h"
#include "platform/files.h"
#include "platform/imagebytes.h"
#include "platform/picturedecoder.h"
#include "platform/pooltasks.h"

namespace {

// The value of pi the rotation rule uses (ten digits); it fixes the canvas size of a
// turned picture to the pixel.
constexpr double kRotationPi = 3.1415926535;

// ---- the prepared picture's PNG ----------------------------------------------
//
// A prepared picture can hold millions of pixels with alpha (a large box, or a
// picture from a file made before prepared pictures were sized to their box). Qt's
// PNG writer tries all five row filters on every row to pick one; the picture is
// written here instead as the PNG it is, with one cheap
// filter (Sub: each byte less the one four before, which turns a photo's gradients
// and a turned picture's transparent margins into small numbers and runs of zeros)
// and the fastest deflate level there is. Any PNG reader reads it.

void AppendBigEndian(QByteArray& out, quint32 value)
{
    const char bytes[4] = {char(value >> 24), char(value >> 16), char(value >> 8), char(value)};
    out.append(bytes, 4);
}

// Scales every alpha of an 8-bit RGBA row (its fourth byte of each pixel, on every
// machine) by the table.
void FadeRow(uchar* row, qsizetype rowBytes, const uchar (&faded)[256])
{
    for (qsizetype i = 3; i < rowBytes; i += 4)
        row[i] = faded[row[i]];
}

// One band of the picture's rows, deflated on its own.
struct DeflatedBand {
    QByteArray bytes;      // raw deflate blocks, ending on a byte (a sync flush) or, for
                           // the last band, with the final block
    uint32_t adler = 1;    // Adler-32 of the band's filtered rows
    qsizetype length = 0;  // how many filtered bytes the band holds
    bool ok = false;
};

// Deflates rows first .. first + count - 1 of the picture, each as 8-bit RGBA
// (unpremultiplied), faded by the table and Sub-filtered, at igzip's fastest level.
// The rows are converted a few at a time, so the picture is never copied whole.
DeflatedBand DeflateBand(const QImage& image, int first, int count, bool last, const uchar (&faded)[256],
                         bool fade)
{
    DeflatedBand band;
    const bool rgba = image.format() == QImage::Format_RGBA8888;
    const qsizetype rowBytes = qsizetype(image.width()) * 4;
    band.length = (rowBytes + 1) * count;
    // Stored blocks at worst: five bytes a block of at most 64 KiB; zlib's own bound
    // covers that.
    const qsizetype bound = qsizetype(compressBound(uLong(band.length))) + 64;
    band.bytes.resize(bound);
    AskForLargePages(band.bytes);
    auto stream = std::make_unique<isal_zstream>();
    isal_deflate_init(stream.get());
    std::vector<uint8_t> levelBuffer(ISAL_DEF_LVL1_DEFAULT);
    stream->level = 1;
    stream->level_buf = levelBuffer.data();
    stream->level_buf_size = uint32_t(levelBuffer.size());
    stream->gzip_flag = IGZIP_DEFLATE;
    stream->next_out = reinterpret_cast<uint8_t*>(band.bytes.data());
    stream->avail_out = uint32_t(bound);
    // A few rows at a time: the deflater works best on inputs of some size.
    const int rowsAtOnce = int(std::clamp<qsizetype>((qsizetype(1) << 18) / (rowBytes + 1), 1, count));
    std::vector<uchar> filtered(size_t((rowBytes + 1) * rowsAtOnce));
    bool ok = true;
    for (int y = first; y < first + count && ok; y += rowsAtOnce) {
        const int rows = std::min(rowsAtOnce, first + count - y);
        for (int r = 0; r < rows; ++r) {
            QImage converted;
            const uchar* row = image.constScanLine(y + r);
            if (!rgba || fade) {
                converted = QImage(row, image.width(), 1, image.bytesPerLine(), image.format())
                                .convertToFormat(QImage::Format_RGBA8888);
                if (converted.isNull())
                    return band;
                if (fade)
                    FadeRow(converted.scanLine(0), rowBytes, faded);
                row = converted.constScanLine(0);
            }
            uchar* f = filtered.data() + r * (rowBytes + 1);
            f[0] = 1; // Sub
            ++f;
            std::copy(row, row + std::min<qsizetype>(4, rowBytes), f);
            for (qsizetype i = 4; i < rowBytes; ++i)
                f[i] = uchar(row[i] - row[i - 4]);
        }
        const qsizetype filteredBytes = (rowBytes + 1) * rows;
        band.adler = isal_adler32(band.adler, filtered.data(), uint64_t(filteredBytes));
        stream->next_in = filtered.data();
        stream->avail_in = uint32_t(filteredBytes);
        const bool ending = y + rows == first + count;
        stream->end_of_stream = ending && last ? 1 : 0;
        stream->flush = ending && !last ? SYNC_FLUSH : NO_FLUSH;
        ok = isal_deflate(stream.get()) == COMP_OK && stream->avail_in == 0;
    }
    ok = ok && stream->avail_out > 0 && (!last || stream->internal_state.state == ZSTATE_END);
    band.bytes.resize(ok ? qsizetype(stream->total_out) : 0);
    band.ok = ok;
    return band;
}

// Deflates the picture's rows, each as 8-bit RGBA (unpremultiplied), faded to opacity
// percent and Sub-filtered, onto the end of out (straight after the IDAT chunk's type)
// as one zlib stream; false when the deflater fails. Bands of rows are deflated on
// every core, each from an empty window, and joined as one stream: all but the last
// end on a byte with an empty stored block, and the checksums combine.
bool AppendDeflatedRows(QByteArray& out, const QImage& image, int opacity)
{
    // Each alpha scaled by opacity percent, truncating: one table of the 256 results.
    uchar faded[256];
    for (int a = 0; a < 256; ++a)
        faded[a] = uchar(a * opacity / 100);
    const qsizetype rowBytes = qsizetype(image.width()) * 4;
    // Bands of at least about 4 MB of pixels: a small picture is one band.
    const qsizetype pixelsBytes = rowBytes * image.height();
    const int bands = int(std::clamp<qsizetype>(pixelsBytes >> 22, 1, std::min(16, image.height())));
    const int rowsPerBand = (image.height() + bands - 1) / bands;
    std::vector<DeflatedBand> made(static_cast<size_t>(bands));
    RunOnPool(bands, [&](int i) {
        const int first = i * rowsPerBand;
        const int count = std::min(rowsPerBand, image.height() - first);
        if (count > 0)
            made[size_t(i)] = DeflateBand(image, first, count, first + count == image.height(), faded, opacity != 100);
        else
            made[size_t(i)].ok = true; // nothing left for this band
    });
    qsizetype total = 2 + 4;
    for (const DeflatedBand& band : made) {
        if (!band.ok)
            return false;
        total += band.bytes.size();
    }
    out.reserve(out.size() + total + 32);
    out.append("\x78\x01", 2); // deflate, 32 KiB window, fastest level
    uLong adler = 1;
    for (DeflatedBand& band : made) {
        if (band.length == 0)
            continue;
        out.append(band.bytes);
        adler = adler32_combine(adler, band.adler, z_off_t(band.length));
        band.bytes = QByteArray();
    }
    AppendBigEndian(out, quint32(adler));
    return true;
}

// Appends the CRC of the chunk that starts (with its length) at start.
void AppendChunkCrc(QByteArray& out, qsizetype start)
{
    const auto* typed = reinterpret_cast<const Bytef*>(out.constData() + start + 4);
    AppendBigEndian(out, quint32(crc32_z(0L, typed, size_t(out.size() - start - 4))));
}

void AppendChunk(QByteArray& out, const char* type, const QByteArray& data)
{
    const qsizetype start = out.size();
    AppendBigEndian(out, quint32(data.size()));
    out.append(type, 4);
    out.append(data);
    AppendChunkCrc(out, start);
}

// The picture (32 bits a pixel, not empty) faded to opacity percent (0..100), as a
// PNG of 8-bit RGBA.
QByteArray EncodeRgbaPng(const QImage& image, int opacity)
{
    QByteArray header;
    AppendBigEndian(header, quint32(image.width()));
    AppendBigEndian(header, quint32(image.height()));
    header.append("\x08\x06\x00\x00\x00", 5); // 8 bits, RGBA, deflate, filters, no interlace
    QByteArray png("\x89PNG\r\n\x1A\n", 8);
    AppendChunk(png, "IHDR", header);
    const qsizetype idat = png.size();
    AppendBigEndian(png, 0); // the length, once known
    png.append("IDAT", 4);
    if (!AppendDeflatedRows(png, image, opacity))
        return {};
    const quint32 length = quint32(png.size() - idat - 8);
    for (int i = 0; i < 4; ++i)
        png[idat + i] = char(length >> (24 - 8 * i));
    AppendChunkCrc(png, idat);
    AppendChunk(png, "IEND", {});
    png.squeeze();
    return png;
}

// Turns the picture, drawn at size drawn (its own size, or the size it stands for
// when it was decoded smaller), clockwise about its centre onto a canvas of size;
// the margins are transparent. Null when size is empty. Painted and handed back
// premultiplied (QPainter's own format; an opaque picture is drawn as it is decoded).
QImage Rotate(const QImage& image, int degrees, QSize size, QSizeF drawn)
{
    if (size.isEmpty())
        return {};
    const double w = drawn.width();
    const double h = drawn.height();
    const double cw = size.width();
    const double ch = size.height();
    QImage canvas = LargePageImage(size, QImage::Format_ARGB32_Premultiplied);
    if (canvas.isNull())
        return {};
    canvas.fill(Qt::transparent);
    const QImage source =
        image.hasAlphaChannel() ? image.convertToFormat(QImage::Format_ARGB32_Premultiplied) : image;
    QPainter painter(&canvas);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    painter.translate((cw - w) / 2.0, (ch - h) / 2.0);
    painter.translate(w / 2.0, h / 2.0);
    painter.rotate(degrees);
    painter.translate(-w / 2.0, -h / 2.0);
    painter.drawImage(QRectF(0, 0, w, h), source);
    painter.end();
    return canvas;
}

QString ContentForFormat(const QByteArray& format)
{
    if (format == "bmp")
        return QStringLiteral("bmp");
    if (format == "jpeg" || format == "jpg")
        return QStringLiteral("jpg");
    if (format == "gif")
        return QStringLiteral("gif");
    if (format == "tiff" || format == "tif")
        return QStringLiteral("tiff");
    if (format == "png")
        return QStringLiteral("png");
    return {};
}

// The turned picture's canvas before any bound, in double: a thin picture turned by a
// right angle asks for one of about width * width / height by width, far beyond what
// an int holds.
QSizeF RotatedExtent(QSize picture, int degrees)
{
    const double w = picture.width();
    const double h = picture.height();
    const double r = degrees * kRotationPi / 180.0;
    double cw = std::trunc(std::fabs(h * std::sin(r)) + std::fabs(w * std::cos(r)));
    double ch = std::trunc(std::fabs(h * std::cos(r)) + std::fabs(w * std::sin(r)));
    cw = std::max(cw, 1.0);
    ch = std::max(ch, 1.0);
    if (w >= h)
        cw = std::trunc(cw / (cw / ch) * (w / h));
    else
        ch = std::trunc(ch / (ch / cw) * (h / w));
    return {cw, ch};
}

// A canvas of that size within kLargestPictureBytes, else invalid.
QSize BoundedCanvas(double cw, double ch)
{
    if (!(cw * ch * 4.0 <= double(kLargestPictureBytes)))
        return {};
    return {int(cw), int(ch)};
}

// The length of a box side as a size: turned inside out counts as its extent.
qint64 Extent(int length)
{
    return std::abs(qint64(length));
}

// The sizes the preparation of data for a box works at, its own size read from the
// header; empty sizes when the header tells none (an EMF is drawn by the decoder
// child, and only the drawing tells its size).
PreparedSizes SizesFromHeader(const QByteArray& data, int rotation, QSize box)
{
    if (IsDrawnPicture(data))
        return {};
    return PreparedPictureSizes(DecodedPictureSize(data, QSize(), Qt::IgnoreAspectRatio), rotation, box);
}

// The picture decoded at sizes.source: whole when that is its own size or unknown.
QImage DecodeAt(const QByteArray& data, const PreparedSizes& sizes)
{
    if (sizes.source.isEmpty() || sizes.scale >= 1.0)
        return DecodePictureBytes(data);
    return DecodePictureBytes(data, sizes.source, Qt::IgnoreAspectRatio);
}

// The prepared picture, computed afresh; empty once stillWanted says no.
QByteArray PrepareUncached(const QByteArray& data, int opacity, int rotation, QSize box,
                           const std::function<bool()>& stillWanted, PreparationPixels* pixels = nullptr)
{
    const auto wanted = [&] { return !stillWanted || stillWanted(); };
    // The effects work on every pixel of the picture and their result is stored in
    // the card: the picture is decoded at the size its prepared picture needs (its
    // own size when that is small enough), straight at that size.
    PreparedSizes sizes = SizesFromHeader(data, rotation, box);
    QImage image;
    const QImage given = pixels ? pixels->source : QImage();
    if (!given.isNull() && (sizes.source.isEmpty() || given.size() == sizes.source))
        image = given;
    else if (!given.isNull() && given.width() >= sizes.source.width() && given.height() >= sizes.source.height())
        image = given.scaled(sizes.source, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    else
        image = DecodeAt(data, sizes);
    if (image.isNull() || !wanted())
        return {};
    if (image.size() != sizes.source) {
        // The header told no size (or another one): what was decoded is the whole
        // picture, scaled here to what its prepared picture needs.
        sizes = PreparedPictureSizes(image.size(), rotation, box);
        if (image.size() != sizes.source)
            image = image.scaled(sizes.source, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
    // A turn too large to make is refused before any other work on the picture.
    if (rotation != 0 && !sizes.canvas.isValid())
        return {};
    if (rotation != 0) {
        if (!wanted())
            return {};
        const QSizeF drawn = sizes.scale >= 1.0 ? QSizeF(image.size()) : QSizeF(sizes.own) * sizes.scale;
        image = Rotate(image, rotation, sizes.canvas, drawn);
        if (image.isNull())
            return {}; // no canvas could be made
    }
    if (!wanted())
        return {};
    // Each row is widened to 8-bit RGBA as it is written, so pictures without alpha
    // (JPEG, BMP) fade too. The fade comes after the turn: scaling every alpha
    // commutes with it, and an opaque picture turns without the rounding a
    // premultiplied paint gives a half-transparent one, so its colours stay exact.
    QByteArray png = EncodeRgbaPng(image, std::clamp(opacity, 0, 100));
    if (pixels && !png.isEmpty())
        pixels->unfaded = std::move(image);
    return png;
}

} // namespace

QSize RotatedCanvasSize(const QSize& picture, int degrees)
{
    if (picture.isEmpty())
        return {};
    const QSizeF canvas = RotatedExtent(picture, degrees);
    return BoundedCanvas(canvas.width(), canvas.height());
}

PreparedSizes PreparedPictureSizes(QSize own, int degrees, QSize box)
{
    if (own.isEmpty())
        return {};
    const bool turned = degrees != 0;
    const QSizeF full = turned ? RotatedExtent(own, degrees) : QSizeF(own);
    const PreparedSizes whole{own, own, turned ? BoundedCanvas(full.width(), full.height()) : own, 1.0};
    const qint64 boxWidth = Extent(box.width());
    const qint64 boxHeight = Extent(box.height());
    if (boxWidth == 0 || boxHeight == 0)
        return whole;
    // The most pixels a side may hold: the box's side times 12 / 5, rounded up.
    const double mostWide = double((boxWidth * kPreparedPixelsPerUnitTimes5 + 4) / 5);
    const double mostHigh = double((boxHeight * kPreparedPixelsPerUnitTimes5 + 4) / 5);
    const double scale = std::min({1.0, mostWide / full.width(), mostHigh / full.height()});
    if (scale >= 1.0)
        return whole;
    const QSize source(std::max(1, int(std::lround(own.width() * scale))),
                       std::max(1, int(std::lround(own.height() * scale))));
    const QSize canvas = turned ? BoundedCanvas(std::max(1.0, std::round(full.width() * scale)),
                                                std::max(1.0, std::round(full.height() * scale)))
                                : source;
    return {own, source, canvas, scale};
}

QSize PreparedCanvasFor(const CardElement& element)
{
    return SizesFromHeader(element.Data, element.Rotation, {element.Rect.Width, element.Rect.Height}).canvas;
}

bool PreparedSizeCovers(QSize made, QSize wanted)
{
    return !wanted.isValid() || (made.width() >= wanted.width() && made.height() >= wanted.height());
}

QSize PreparationSourceSize(const QByteArray& data, int rotation, QSize box)
{
    return SizesFromHeader(data, rotation, box).source;
}

QImage DecodePreparationSource(const QByteArray& data, int rotation, QSize box)
{
    return DecodeAt(data, SizesFromHeader(data, rotation, box));
}

ArgbParts SplitArgb(uint32_t argb)
{
    return {uint8_t(argb >> 24), uint8_t(argb >> 16), uint8_t(argb >> 8), uint8_t(argb)};
}

bool HasPictureEffect(const CardElement& element)
{
    return ClassifyKind(element.Kind) == ElementFamily::Picture &&
           (std::clamp(element.Opacity, 0, 100) != 100 || element.Rotation % 360 != 0);
}

QByteArray PreparePictureBytes(const QByteArray& data, int opacity, int rotation, QSize box,
                               const std::function<bool()>& stillWanted, PreparationPixels* pixels)
{
    if (pixels)
        pixels->unfaded = QImage();
    if (data.isEmpty())
        return {};
    return PrepareUncached(data, opacity, rotation, box, stillWanted, pixels);
}

QImage PreparedPictureAt(const QImage& unfaded, int opacity, QSize at)
{
    if (unfaded.isNull() || at.isEmpty())
        return {};
    // Scaled first (Qt's smooth scaling averages premultiplied pixels, as the PNG's
    // reader does), then every channel faded: a premultiplied pixel fades by scaling
    // all four.
    QImage picture =
        unfaded.size() == at ? unfaded : unfaded.scaled(at, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    picture.convertTo(QImage::Format_ARGB32_Premultiplied);
    const uint keep = uint(std::clamp(opacity, 0, 100));
    if (keep == 100 || picture.isNull())
        return picture;
    for (int y = 0; y < picture.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(picture.scanLine(y));
        for (int x = 0; x < picture.width(); ++x) {
            const QRgb p = line[x];
            line[x] = qRgba(int(uint(qRed(p)) * keep / 100), int(uint(qGreen(p)) * keep / 100),
                            int(uint(qBlue(p)) * keep / 100), int(uint(qAlpha(p)) * keep / 100));
        }
    }
    return picture;
}

QByteArray PreparePicture(const CardElement& element)
{
    if (!HasPictureEffect(element) || element.Data.isEmpty())
        return {};
    // A batch prepares the same picture for many records: the last result is kept
    // and handed back as the same bytes, so the renderer's decoded copy of them is
    // reused as well.
    struct Prepared {
        QByteArray data;
        int opacity = 0;
        int rotation = 0;
        QSize box;
        QByteArray result;
    };
    // Kept per thread: cards are prepared on several threads at once.
    thread_local Prepared last;
    const QSize box(element.Rect.Width, element.Rect.Height);
    if (!last.result.isEmpty() && last.opacity == element.Opacity && last.rotation == element.Rotation &&
        last.box == box && last.data == element.Data)
        return last.result;
    QByteArray result = PrepareUncached(element.Data, element.Opacity, element.Rotation, box, {});
    last = {element.Data, element.Opacity, element.Rotation, box, result};
    return result;
}

void ApplyPictureEffects(int index)
{
    if (index < 1 || index > ElementCount())
        return;
    CardElement& element = ElementAt(index);
    element.ProcessedPicture = PreparePicture(element);
}

namespace {

void FillPictureElement(CardElement& element, const QByteArray& pictureBytes, const QString& tag,
                        const QByteArray& format, QSize own)
{
    element.Content = ContentForFormat(format);
    element.Rect = {0, 0, own.width(), own.height()};
    element.FontName = QStringLiteral("%1;%2").arg(own.width()).arg(own.height());
    element.Data = pictureBytes;
    element.Kind = kKindPicture;
    if (IsQrElementData(tag) || IsBarcodeElementData(tag))
        element.Content = tag;
}

} // namespace

bool BuildPictureElement(CardElement& element, const QByteArray& pictureBytes, const QString& tag, CardElement* copyOut)
{
    QByteArray format;
    QSize own;
    if (IsDrawnPicture(pictureBytes)) {
        // A drawing's size is known only once the decoder's child has drawn it.
        own = DecodePictureBytes(pictureBytes, &format).size();
    } else {
        own = DecodedPictureSize(pictureBytes, QSize(), Qt::IgnoreAspectRatio);
        format = ImageHeaderFormat(pictureBytes);
    }
    if (!own.isValid() || own.isEmpty())
        return false;
    FillPictureElement(element, pictureBytes, tag, format, own);
    if (copyOut)
        *copyOut = element;
    return true;
}

bool PictureDrawsInItsBox(const CardElement& element)
{
    CardElement plain = element;
    plain.ProcessedPicture.clear();
    return !SharedPicture(plain).decoded.isEmpty();
}

bool BuildPictureElement(CardElement& element, const QByteArray& pictureBytes, const QString& tag, QSize shown)
{
    QByteArray format;
    const QImage image =
        DecodePictureBytes(pictureBytes, shown.isEmpty() ? QSize() : shown, Qt::KeepAspectRatio, &format);
    if (image.isNull())
        return false;
    // The picture's own size comes from its header; an EMF is drawn by the decoder
    // child, and its size is what was drawn.
    QSize own = image.size();
    if (format != "emf") {
        const QSize header = DecodedPictureSize(pictureBytes, QSize(), Qt::IgnoreAspectRatio);
        if (header.isValid() && !header.isEmpty())
            own = header;
    }
    FillPictureElement(element, pictureBytes, tag, format, own);
    return true;
}

QByteArray MakeJpegThumbnail(const QByteArray& sourcePicture, int maxWidth, int maxHeight)
{
    if (maxWidth <= 0 || maxHeight <= 0)
        return {};
    return MakeJpegThumbnail(DecodePictureBytes(sourcePicture), maxWidth, maxHeight);
}

QByteArray MakeJpegThumbnail(const QImage& source, int maxWidth, int maxHeight)
{
    if (source.isNull() || maxWidth <= 0 || maxHeight <= 0)
        return {};
    const double w = source.width();
    const double h = source.height();
    const double factor = std::max(w / maxWidth, h / maxHeight);
    // A very thin picture keeps at least one pixel across.
    const int newWidth = std::max(1, int(std::trunc(w / factor)));
    const int newHeight = std::max(1, int(std::trunc(h / factor)));

    const QSize size(newWidth, newHeight);
    if (source.hasAlphaChannel())
        return ImageToBytes(FlattenOnWhite(source, size), "JPEG");
    // An opaque picture drawn over the whole thumbnail sets every pixel, whatever was
    // beneath: nothing needs filling first.
    QImage canvas(size, QImage::Format_RGB32);
    QPainter painter(&canvas);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRect(QPoint(0, 0), size), source);
    painter.end();
    return ImageToBytes(canvas, "JPEG");
}

bool MakeJpegThumbnail(const QString& sourcePath, const QString& destinationPath, int maxWidth, int maxHeight)
{
    bool ok = false;
    const QByteArray source = ReadWholeFile(sourcePath, &ok, kPictureFileLimit);
    if (!ok)
        return false;
    const QByteArray jpeg = MakeJpegThumbnail(source, maxWidth, maxHeight);
    return !jpeg.isEmpty() && WriteFileAtomically(destinationPath, jpeg);
}
