#include "platform/svgroot.h"

#include <QRectF>
#include <QStringList>
#include <QXmlStreamReader>
#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>
#include <optional>
#include <utility>

#include "platform/emfhelper/emflimits.h"
#include "platform/emfhelper/gzippieces.h"

namespace {

// The text searched for the root element: what comes before it (the XML declaration,
// comments, a document type with its entities) takes a few KiB in what editors write.
constexpr qsizetype kRootReach = qsizetype(1) << 20;
// The text is handed to the XML reader in pieces of this many bytes.
constexpr qsizetype kPiece = qsizetype(16) << 10;

// The number at the start of text as Qt's SVG reader reads it: a sign, digits, a
// point, digits and an exponent, at most 255 characters of them, the rest ignored.
// A number written with an exponent or in ten characters or more counts as 0 when a
// float cannot hold it as a normal number (too large, too small).
double SvgNumber(QStringView text)
{
    constexpr qsizetype kMostKept = 255;
    QByteArray kept;
    qsizetype at = 0;
    const auto here = [&] { return at < text.size() ? text[at].unicode() : char16_t(0); };
    const auto digit = [&] { return here() >= u'0' && here() <= u'9'; };
    const auto keepDigits = [&] {
        while (digit() && kept.size() < kMostKept)
            kept += char(text[at++].unicode());
    };
    if (here() == u'-') {
        kept += '-';
        ++at;
    } else if (here() == u'+') {
        ++at;
    }
    keepDigits();
    if (here() == u'.' && kept.size() < kMostKept) {
        kept += '.';
        ++at;
    }
    keepDigits();
    bool exponent = false;
    if ((here() == u'e' || here() == u'E') && kept.size() < kMostKept) {
        exponent = true;
        kept += 'e';
        ++at;
        if ((here() == u'-' || here() == u'+') && kept.size() < kMostKept)
            kept += char(text[at++].unicode());
        keepDigits();
    }
    bool read = false;
    double value = kept.toDouble(&read);
    if (!read)
        value = 0;
    if ((exponent || kept.size() >= 10) &&
        (std::fabs(value) > double(FLT_MAX) || std::fpclassify(float(value)) != FP_NORMAL))
        value = 0;
    return value;
}

enum class Unit { Px, Pc, Pt, Mm, Cm, In, Percent };

struct Length {
    double value = 0;
    Unit unit = Unit::Px;
};

// A length as Qt's SVG reader reads it: trimmed, its unit a suffix in lower case, none
// meaning pixels.
Length SvgLength(QStringView text)
{
    static constexpr std::pair<QLatin1StringView, Unit> kUnits[] = {
        {QLatin1StringView("%"), Unit::Percent}, {QLatin1StringView("px"), Unit::Px},
        {QLatin1StringView("pc"), Unit::Pc},     {QLatin1StringView("pt"), Unit::Pt},
        {QLatin1StringView("mm"), Unit::Mm},     {QLatin1StringView("cm"), Unit::Cm},
        {QLatin1StringView("in"), Unit::In}};
    text = text.trimmed();
    Unit unit = Unit::Px;
    for (const auto& [suffix, named] : kUnits) {
        if (text.endsWith(suffix)) {
            text.chop(suffix.size());
            unit = named;
            break;
        }
    }
    return {SvgNumber(text), unit};
}

// Qt's SVG reader's pixels: 90 a inch; a pica stays as written.
double InPixels(Length length)
{
    switch (length.unit) {
        case Unit::Pt: return length.value * 1.25;
        case Unit::Mm: return length.value * 3.543307;
        case Unit::Cm: return length.value * 35.43307;
        case Unit::In: return length.value * 90;
        default: return length.value;
    }
}

// A double made an int as Qt's compiled reader makes it: cut towards zero, a value
// past the range of int giving the least int (which makes the drawing invalid).
int CutToInt(double value)
{
    if (!(value > double(INT_MIN) - 1 && value < double(INT_MAX) + 1))
        return INT_MIN;
    return int(value);
}

int RoundToInt(double value)
{
    return value >= 0 ? CutToInt(value + 0.5) : CutToInt(value - 0.5);
}

// The default size Qt's SVG renderer gives a drawing whose root element has these
// attributes; nullopt when only the drawing's content tells it.
std::optional<QSize> SizeOfRoot(const QXmlStreamAttributes& attributes)
{
    // Width and height: each side as written, in whole pixels (cut); a side in points
    // stays as written. A percentage is of the viewBox.
    Unit lastUnit = Unit::Px;
    const auto side = [&](QStringView text, double* value, int* whole, bool* percent) {
        if (text.isEmpty())
            return;
        const Length length = SvgLength(text);
        lastUnit = length.unit;
        *value = length.unit == Unit::Pt ? length.value : InPixels(length);
        *whole = CutToInt(*value);
        *percent = length.unit == Unit::Percent;
    };
    double width = 0;
    double height = 0;
    int wholeWidth = -1;
    int wholeHeight = -1;
    bool widthPercent = false;
    bool heightPercent = false;
    side(attributes.value(QLatin1StringView("width")), &width, &wholeWidth, &widthPercent);
    side(attributes.value(QLatin1StringView("height")), &height, &wholeHeight, &heightPercent);

    // The viewBox: four numbers apart by spaces or commas; without one, a width and a
    // height that are not 0 make it (both in points, by the unit read last, at 1.25).
    QString boxText = attributes.value(QLatin1StringView("viewBox")).toString();
    for (const QChar apart : {u' ', u'\r', u'\n', u'\t'})
        boxText.replace(apart, u',');
    const QStringList numbers = boxText.split(u',', Qt::SkipEmptyParts);
    QRectF viewBox;
    if (numbers.size() == 4) {
        viewBox = QRectF(SvgNumber(QStringView(numbers[0]).trimmed()), SvgNumber(QStringView(numbers[1]).trimmed()),
                         SvgNumber(QStringView(numbers[2]).trimmed()), SvgNumber(QStringView(numbers[3]).trimmed()));
    } else if (width != 0 && height != 0) {
        if (lastUnit == Unit::Pt)
            viewBox = QRectF(0, 0, width * 1.25, height * 1.25);
        else
            viewBox = QRectF(0, 0, width, height);
    }
    // A viewBox of no width and no height counts as none: Qt then takes the bounds of
    // what the document draws.
    const bool boxed = viewBox.width() != 0 || viewBox.height() != 0;
    if (wholeWidth <= 0 || wholeHeight <= 0) {
        if (!boxed)
            return std::nullopt;
        return QSize(RoundToInt(viewBox.width()), RoundToInt(viewBox.height()));
    }
    if (widthPercent || heightPercent) {
        if (!boxed)
            return std::nullopt;
        return QSize(widthPercent ? RoundToInt(0.01 * wholeWidth * viewBox.width()) : wholeWidth,
                     heightPercent ? RoundToInt(0.01 * wholeHeight * viewBox.height()) : wholeHeight);
    }
    return QSize(wholeWidth, wholeHeight);
}

} // namespace

QSize SvgRootSize(const QByteArray& bytes)
{
    if (bytes.size() > kEmfInputLimit)
        return {};
    std::optional<GzipPieces> inflated;
    if (IsGzipBytes(bytes))
        inflated.emplace(bytes);
    // Namespaces are not processed, as Qt's SVG reader does not: an undeclared prefix
    // is no fault and the root is <svg> whatever its prefix.
    QXmlStreamReader xml;
    xml.setNamespaceProcessing(false);
    qsizetype given = 0;
    for (;;) {
        const QXmlStreamReader::TokenType token = xml.readNext();
        if (token == QXmlStreamReader::StartElement) {
            if (xml.name() != QLatin1StringView("svg"))
                return {};
            const std::optional<QSize> size = SizeOfRoot(xml.attributes());
            if (!size || size->width() < 0 || size->height() < 0)
                return {};
            return *size;
        }
        if (token != QXmlStreamReader::Invalid)
            continue;
        // The reader wants more of the text, until the root element or the reach.
        if (xml.error() != QXmlStreamReader::PrematureEndOfDocumentError || given >= kRootReach)
            return {};
        const qsizetype most = std::min(kPiece, kRootReach - given);
        const QByteArray piece = inflated ? inflated->Next(most) : bytes.mid(given, most);
        if (piece.isEmpty())
            return {};
        given += piece.size();
        xml.addData(piece);
    }
}
