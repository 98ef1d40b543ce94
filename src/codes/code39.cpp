#include "codes/code39.h"

#include "platform/colour.h"
#include "platform/imagebytes.h"
#include "platform/textcodec.h"

#include <algorithm>
#include <cmath>

namespace {

struct Symbol {
    char16_t character;
    const char* pattern;
};

constexpr Symbol kSymbols[] = {
    {u'0', "101001101101"}, {u'1', "110100101011"}, {u'2', "101100101011"}, {u'3', "110110010101"},
    {u'4', "101001101011"}, {u'5', "110100110101"}, {u'6', "101100110101"}, {u'7', "101001011011"},
    {u'8', "110100101101"}, {u'9', "101100101101"}, {u'A', "110101001011"}, {u'B', "101101001011"},
    {u'C', "110110100101"}, {u'D', "101011001011"}, {u'E', "110101100101"}, {u'F', "101101100101"},
    {u'G', "101010011011"}, {u'H', "110101001101"}, {u'I', "101101001101"}, {u'J', "101011001101"},
    {u'K', "110101010011"}, {u'L', "101101010011"}, {u'M', "110110101001"}, {u'N', "101011010011"},
    {u'O', "110101101001"}, {u'P', "101101101001"}, {u'Q', "101010110011"}, {u'R', "110101011001"},
    {u'S', "101101011001"}, {u'T', "101011011001"}, {u'U', "110010101011"}, {u'V', "100110101011"},
    {u'W', "110011010101"}, {u'X', "100101101011"}, {u'Y', "110010110101"}, {u'Z', "100110110101"},
    {u'-', "100101011011"}, {u'.', "110010101101"}, {u' ', "100110101101"}, {u'*', "100101101101"},
    {u'$', "100100100101"}, {u'/', "100100101001"}, {u'+', "100101001001"}, {u'%', "101001001001"},
};

const QString& StartStop()
{
    static const QString pattern = QString::fromLatin1("100101101101");
    return pattern;
}

// Hundredths of a millimetre to pixels, rounded to the nearest pixel edge.
int ToPixels(double hundredths, double pixelsPerMm)
{
    return int(std::lround(hundredths * pixelsPerMm / 100.0));
}

} // namespace

QString Code39Encoder::GetPattern(const QString& character, int type) const
{
    if (type != kCode39 || character.size() != 1)
        return {};
    for (const Symbol& symbol : kSymbols) {
        if (character.at(0) == QChar(symbol.character))
            return QString::fromLatin1(symbol.pattern);
    }
    return {};
}

QString Code39Encoder::ModuleString(const QString& data) const
{
    QString modules = StartStop() + u'0';
    // Walk whole characters (surrogate pairs together): a character outside the
    // symbol set adds one gap module per byte of its code-page form and is never
    // cut into bytes that might look like symbols.
    for (qsizetype i = 0; i < data.size();) {
        const qsizetype length =
            data.at(i).isHighSurrogate() && i + 1 < data.size() && data.at(i + 1).isLowSurrogate() ? 2 : 1;
        const QString character = data.mid(i, length);
        i += length;
        const QString pattern = GetPattern(character, kCode39);
        if (pattern.isEmpty())
            modules += QString(GbLength(character), u'0');
        else
            modules += pattern + u'0';
    }
    return modules + StartStop();
}

QByteArray Code39Encoder::Render(QImage& canvas, QString& data, int width, int height, int colour, int type,
                                 double pixelsPerMm) const
{
    if (type != kCode39)
        return {};
    data = AsciiUpper(data);
    if (width <= 0 || height <= 0 || pixelsPerMm <= 0)
        return {};

    const QString modules = ModuleString(data);
    const int count = int(modules.size());
    // All geometry is in hundredths of a millimetre, truncated where a length becomes
    // whole, and turned into pixels last.
    const double module = width * 100.0 / count;
    const int bottom = ToPixels(std::trunc(height * 100.0), pixelsPerMm);
    const int right = ToPixels(std::trunc(module * count), pixelsPerMm);
    if (right <= 0 || bottom <= 0)
        return {};

    // Two colours, white and the bar colour, one bit a pixel: the PNG is a 1-bit
    // picture with a two-entry colour table and the PDF gets the bars as 1-bit too.
    // Every row is the same, so one row is drawn and copied down.
    canvas = QImage(right, bottom, QImage::Format_Mono);
    canvas.setColorTable({qRgb(255, 255, 255), ColourFromBgr(colour).rgb()});
    uchar* first = canvas.scanLine(0);
    std::fill(first, first + canvas.bytesPerLine(), uchar(0));
    double x = 0;
    for (const QChar m : modules) {
        if (m == u'1') {
            const int left = std::max(0, ToPixels(std::trunc(x), pixelsPerMm));
            const int end = std::min(right, ToPixels(std::trunc(x + module), pixelsPerMm));
            for (int px = left; px < end; ++px)
                first[px >> 3] |= uchar(0x80 >> (px & 7));
        }
        x += module;
    }
    for (int y = 1; y < bottom; ++y)
        std::copy(first, first + canvas.bytesPerLine(), canvas.scanLine(y));
    return ImageToBytes(canvas, "PNG");
}
