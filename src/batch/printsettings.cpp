/*
 * Keeps the print settings in one XML file. LoadSettingsDocument reads the file whole under
 * kSettingsFileLimit and checks its nesting with a stream reader before any DOM is built. It
 * accepts the file only under the kRoot root. ReadPrintSettings takes the six texts from the print
 * element. StorePrintSettings loads the same document, sets the given keys and writes the whole
 * document back, so elements it does not know survive each save.
 */
#include "batch/printsettings.h"

#include <QDir>
#include <QDomDocument>
#include <QXmlStreamReader>
#include <QtDebug>

#include "platform/files.h"

namespace {

const QString kRoot = QStringLiteral("vevava");
const QString kPrint = QStringLiteral("print");

// Whether the XML nests no deeper than a settings file can, read as a stream before
// any document is built: the document's own routines recurse over its nesting.
bool WithinSettingsDepth(const QByteArray& bytes)
{
    // Counts open elements as they stream by: vevava, print and a value reach depth 3. The first
    // start tag past kMaxSettingsDepth stops the scan at once.
    QXmlStreamReader reader(bytes);
    int depth = 0;
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::StartElement && ++depth > kMaxSettingsDepth)
            return false;
        if (token == QXmlStreamReader::EndElement)
            --depth;
    }
    // A file that is not well-formed XML fails here too, so it reads as no file.
    return !reader.hasError();
}

// The settings document, or a null document when there is no file or it is not ours.
QDomDocument LoadSettingsDocument()
{
    bool ok = false;
    const QByteArray bytes = ReadWholeFile(PrintSettingsPath(), &ok, kSettingsFileLimit);
    QDomDocument document;
    // An empty file counts as no file, like a missing or oversized one.
    if (!ok || bytes.isEmpty() || !WithinSettingsDepth(bytes) || !document.setContent(bytes) ||
        document.documentElement().tagName() != kRoot)
        return {};
    return document;
}

QString TextOf(const QDomElement& parent, const QString& key)
{
    // On a null parent, as from a missing file or print element, this gives an empty text.
    return parent.firstChildElement(key).text();
}

// Replaces the element's content by one text (none for an empty text), keeping no
// other children.
void SetText(QDomDocument& document, QDomElement& element, const QString& text)
{
    // Every child is removed, not only text, so the element holds just the new value.
    while (!element.firstChild().isNull())
        element.removeChild(element.firstChild());
    if (!text.isEmpty())
        element.appendChild(document.createTextNode(text));
}

} // namespace

QString PrintSettingsPath()
{
    return QDir(UserConfigDir()).filePath(QStringLiteral("config.xml"));
}

PrintSettings ReadPrintSettings()
{
    const QDomDocument document = LoadSettingsDocument();
    const QDomElement print = document.documentElement().firstChildElement(kPrint);
    return {TextOf(print, QStringLiteral("left")),      TextOf(print, QStringLiteral("top")),
            TextOf(print, QStringLiteral("Trim_line")), TextOf(print, QStringLiteral("def")),
            TextOf(print, QStringLiteral("line")),      TextOf(print, QStringLiteral("ROWS"))};
}

void StorePrintSettings(const QList<QPair<QString, QString>>& values)
{
    QDomDocument document = LoadSettingsDocument();
    // A missing, foreign or unreadable file is replaced by a fresh document holding only what this
    // save sets.
    if (document.isNull()) {
        document = QDomDocument();
        document.appendChild(document.createProcessingInstruction(
            QStringLiteral("xml"), QStringLiteral("version=\"1.0\" encoding=\"UTF-8\"")));
        document.appendChild(document.createElement(kRoot));
    }
    QDomElement root = document.documentElement();
    QDomElement print = root.firstChildElement(kPrint);
    if (print.isNull())
        print = root.appendChild(document.createElement(kPrint)).toElement();
    // Keys apply in order, so a key given twice keeps its last value. Only the first element of
    // that name under print is set, the same one TextOf reads.
    for (const auto& [key, value] : values) {
        QDomElement element = print.firstChildElement(key);
        if (element.isNull())
            element = print.appendChild(document.createElement(key)).toElement();
        SetText(document, element, value);
    }
    const QString path = PrintSettingsPath();
    if (!WriteFileAtomically(path, document.toByteArray(2)))
        qWarning("The print settings could not be written to %s", qPrintable(path));
}

void SavePrintMargins(const QString& left, const QString& top, bool cutMarks)
{
    StorePrintSettings({{QStringLiteral("left"), left},
                        {QStringLiteral("top"), top},
                        {QStringLiteral("Trim_line"), cutMarks ? kSettingOn : kSettingOff}});
}

void SavePrintSpacing(const QString& def, const QString& line, const QString& rows)
{
    StorePrintSettings({{QStringLiteral("def"), def}, {QStringLiteral("line"), line}, {QStringLiteral("ROWS"), rows}});
}
