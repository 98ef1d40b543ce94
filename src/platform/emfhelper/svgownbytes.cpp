#include "svgownbytes.h"

#include <QBuffer>
#include <QImageReader>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include "emflimits.h"
#include "gzippieces.h"

namespace {

// Drawings held in the addresses of drawings' images, one in another, are rewritten
// this deep at most; a deeper one is dropped.
constexpr int kMostNested = 4;

// The text a document draws, counted against the child's bound as it is written: the
// characters within its text elements, each text element counting one besides. Shared
// by a document and the drawings its images hold.
struct TextCount {
    qint64 left = kSvgTextCharacters;

    // False when the count passes the bound.
    bool Take(qint64 count)
    {
        left -= count;
        return left >= 0;
    }
};

QByteArray OwnBytesOnly(const QByteArray& document, int depth, TextCount& text);

// Whether an attribute names something by address: href in any namespace (Qt's reader
// takes xlink:href) and in any case.
bool IsReference(QStringView qualifiedName)
{
    const QStringView local = qualifiedName.sliced(qualifiedName.lastIndexOf(u':') + 1);
    return local.compare(QLatin1StringView("href"), Qt::CaseInsensitive) == 0;
}

// The bytes of the picture an <image>'s address holds, as Qt's SVG reader takes them:
// an address beginning "data" holds them in base64 after its last "base64,", and
// Qt's reader decodes nothing else; null when the address holds none (Qt's reader
// opens every other address as a file).
QByteArray PictureInAddress(const QString& address)
{
    const QString trimmed = address.trimmed();
    if (!trimmed.startsWith(QLatin1StringView("data")))
        return {};
    const qsizetype at = trimmed.lastIndexOf(QLatin1StringView("base64,"));
    if (at < 0)
        return {};
    return QByteArray::fromBase64(trimmed.sliced(at + 7).toLatin1());
}

// The address an <image> keeps, or null when it is dropped: only its own picture
// bytes, written again as just those (Qt's reader decodes them alike), a drawing among
// them rewritten first, since Qt's reader draws it by the same rules, its text counted
// with the document's.
QString ImageAddress(const QString& address, int depth, TextCount& text)
{
    QByteArray picture = PictureInAddress(address);
    if (picture.isEmpty())
        return {};
    QBuffer buffer(&picture);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    const QByteArray format = reader.format().toLower();
    buffer.close();
    if (format == "svg" || format == "svgz") {
        if (depth >= kMostNested)
            return {};
        // A drawing whose text would pass the bound is dropped and its text not counted.
        TextCount withDrawing = text;
        picture = OwnBytesOnly(picture, depth + 1, withDrawing);
        if (picture.isEmpty())
            return {};
        text = withDrawing;
    }
    return QString::fromLatin1("data:;base64," + picture.toBase64());
}

// Whether another element's reference stays: one within the document (#id) or a
// data: address, which holds its own bytes.
bool KeepsReference(const QString& address)
{
    const QString trimmed = address.trimmed();
    return trimmed.startsWith(u'#') || trimmed.startsWith(QLatin1StringView("data:"), Qt::CaseInsensitive);
}

// The document's text: an svgz inflated within the bound; null when damaged or past it.
QByteArray TextOf(const QByteArray& document)
{
    if (!IsGzipBytes(document))
        return document;
    GzipPieces inflated(document);
    QByteArray text;
    while (!inflated.Ended()) {
        const qsizetype left = qsizetype(kSvgTextLimit) - text.size();
        if (left <= 0)
            return {};
        text += inflated.Next(std::min<qsizetype>(left, qsizetype(1) << 20));
    }
    return inflated.Damaged() ? QByteArray() : text;
}

// Whether Qt's SVG reader draws an element's characters as text (tspan only within
// a text element).
bool IsTextElement(QStringView name)
{
    return name == QLatin1StringView("text") || name == QLatin1StringView("textArea") ||
           name == QLatin1StringView("tspan");
}

QByteArray OwnBytesOnly(const QByteArray& document, int depth, TextCount& textCount)
{
    const QByteArray text = TextOf(document);
    if (text.isEmpty())
        return {};
    // Read as Qt's SVG reader reads: namespaces not processed (an undeclared prefix is
    // no fault), internal entities and attribute defaults of the document type applied.
    QXmlStreamReader xml(text);
    xml.setNamespaceProcessing(false);
    QByteArray written;
    QXmlStreamWriter writer(&written);
    writer.writeStartDocument();
    int open = 0;
    // The depth of the outermost open text element; 0 outside text.
    int textFrom = 0;
    bool rootEnded = false;
    while (!rootEnded && !xml.atEnd()) {
        switch (xml.readNext()) {
            case QXmlStreamReader::StartElement: {
                const bool image = xml.name().compare(QLatin1StringView("image"), Qt::CaseInsensitive) == 0;
                if (IsTextElement(xml.name())) {
                    if (!textCount.Take(1))
                        return {};
                    if (textFrom == 0)
                        textFrom = open + 1;
                }
                writer.writeStartElement(xml.qualifiedName().toString());
                for (const QXmlStreamAttribute& attribute : xml.attributes()) {
                    QString value = attribute.value().toString();
                    if (IsReference(attribute.qualifiedName())) {
                        if (image)
                            value = ImageAddress(value, depth, textCount);
                        else if (!KeepsReference(value))
                            value.clear();
                        if (value.isEmpty())
                            continue; // dropped
                    }
                    writer.writeAttribute(attribute.qualifiedName().toString(), value);
                }
                ++open;
                break;
            }
            case QXmlStreamReader::EndElement:
                writer.writeEndElement();
                if (open == textFrom)
                    textFrom = 0;
                rootEnded = --open == 0;
                break;
            case QXmlStreamReader::Characters:
                if (open == 0)
                    break; // white space around the root element
                if (textFrom != 0 && !textCount.Take(xml.text().size()))
                    return {};
                if (xml.isCDATA())
                    writer.writeCDATA(xml.text().toString());
                else
                    writer.writeCharacters(xml.text().toString());
                break;
            case QXmlStreamReader::Invalid: return {};
            default:
                // The document type, processing instructions, comments and entity
                // references left unresolved (which Qt's reader does not draw).
                break;
        }
        if (written.size() > kSvgTextLimit)
            return {};
    }
    if (!rootEnded || writer.hasError())
        return {};
    writer.writeEndDocument();
    return written;
}

} // namespace

QByteArray SvgWithOwnBytesOnly(const QByteArray& document)
{
    TextCount text;
    return OwnBytesOnly(document, 0, text);
}
