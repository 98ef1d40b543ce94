#include "entrypoints.h"

#include <QtEndian>
#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "batch/dbbinding.h"
#include "batch/printsettings.h"
#include "document/paperproject.h"
#include "document/picture.h"
#include "ecard/designer/designergeometry.h"
#include "ecard/designer/packedlist.h"
#include "ecard/runtime/ecardfile.h"
#include "ecard/runtime/httpsubmit.h"
#include "ecard/runtime/publishdir.h"
#include "papercontainer.h"
#include "platform/files.h"
#include "platform/inifile.h"
#include "platform/picturedecoder.h"
#include "platform/projectcipher.h"
#include "platform/projectcontainer.h"
#include "platform/tablestore.h"
#include "platform/textcodec.h"

bool ReadContainerBytes(const QByteArray& bytes)
{
    ProjectContainer container;
    if (!container.FromBytes(bytes))
        return false;
    qsizetype total = 0;
    for (int row = 1; row <= ProjectContainer::kRows; ++row)
        total += container.Cell(row).size();
    return total <= bytes.size();
}

bool ReadTableBytes(const QByteArray& bytes)
{
    if (bytes.size() < 4)
        return false;
    const quint32 split = std::min<quint32>(qFromLittleEndian<quint32>(bytes.constData()), quint32(bytes.size() - 4));
    std::optional<TableStore> table = TableStore::Open(bytes.mid(4, split), bytes.mid(4 + split));
    if (!table)
        return false;
    const int rows = std::min(table->RowCount(), 4096);
    for (int row = 1; row <= rows; ++row) {
        if (!table->GoToRow(row))
            return false;
        for (int field = 1; field <= table->FieldCount(); ++field) {
            TableValue value;
            table->ReadField(field, value);
        }
    }
    return true;
}

bool DecipherBytes(const QByteArray& bytes)
{
    bool paper = false;
    bool electronic = false;
    DecipherProject(bytes, kPaperProjectAlgorithm, &paper);
    DecipherProject(bytes, kElectronicProjectAlgorithm, &electronic);
    return paper || electronic;
}

bool ReadPaperProjectBytes(const QByteArray& bytes)
{
    ElementVector elements;
    QString cardSize;
    // Enciphered bytes rarely pass the cipher's check by chance: plain containers
    // reach the table reader behind it.
    if (!ReadPaperProjectFile(bytes, elements, cardSize) && !ReadPaperProjectContainer(bytes, elements, cardSize))
        return false;
    for (CardElement& e : elements)
        if (ClassifyKind(e.Kind) == ElementFamily::Picture && e.ProcessedPicture.isEmpty())
            e.ProcessedPicture = PreparePicture(e);
    return true;
}

namespace {

// A property every input must keep: broken, the run stops here as at a crash, so
// a fuzzer keeps the input.
void Require(bool holds, const char* what)
{
    if (!holds) {
        std::fprintf(stderr, "broken: %s\n", what);
        std::abort();
    }
}

} // namespace

bool PlacePicture(const QByteArray& picture, int opacity, int rotation)
{
    CardElement element;
    if (!BuildPictureElement(element, picture, QString()))
        return false;
    element.Opacity = opacity;
    element.Rotation = rotation;
    PreparePicture(element);
    return true;
}

// The largest prepared picture the picture fuzz target makes, in pixels.
constexpr qint64 kFuzzPreparedPixels = qint64(1) << 20;

bool PlacePictureBytes(const QByteArray& bytes)
{
    if (bytes.size() < 2)
        return false;
    // Opacity 0..100, rotation -180..180 in steps of about 1.4 degrees, with 0 and
    // the right angles among them.
    int opacity = uchar(bytes[0]) % 101;
    int rotation = (int(uchar(bytes[1])) - 128) * 180 / 128;
    // A prepared picture costs time in proportion to its pixels, up to its bound (a
    // thin strip turned has a canvas of tens of millions of pixels, a third of a
    // second in a plain build). Under the fuzzer's comparison tracing each byte of
    // its rows costs a traced step as they are filtered for PNG: a million pixels
    // take some 0.3 s, the 9 M of a strip of 64295 x 24 turned in its own box 2 s. So
    // a picture is placed turned only when the canvas prepared for its box (the
    // turned canvas, scaled down to what the box needs) holds at most a million
    // pixels, and with an effect at all only up to a picture of that many, so an
    // input's time goes to the readers. So is one whose header gives no size. A
    // canvas past the bound of what the program turns is still asked for, and
    // refused.
    const QSize own = DecodedPictureSize(bytes.mid(2), QSize(), Qt::IgnoreAspectRatio);
    // The element's box is the picture's own size.
    const QSize canvas = PreparedPictureSizes(own, rotation, own).canvas;
    if (!own.isValid() || (canvas.isValid() && qint64(canvas.width()) * canvas.height() > kFuzzPreparedPixels))
        rotation = 0;
    if (!own.isValid() || qint64(own.width()) * own.height() > kFuzzPreparedPixels)
        opacity = 100;
    return PlacePicture(bytes.mid(2), opacity, rotation);
}

bool DecodeBoxedPictureBytes(const QByteArray& bytes)
{
    if (bytes.size() < 2)
        return false;
    const QByteArray picture = bytes.mid(2);
    // (A drawing is drawn whole by the EMF child and then scaled: the placing target
    // runs that child already.)
    if (IsDrawnPicture(picture))
        return false;
    // A picture box of 1..766 x 1..766, the aspect kept when the first byte is odd.
    // The sizes are read from the header as the program weighs a picture (its own, a
    // folder browser thumbnail's and the box's), then the picture is decoded at the
    // box. (A BMP, GIF or TIFF is decoded whole before it is scaled: a 1 KB run-length
    // BMP may declare 32 M pixels, seconds under the fuzzer's counters, so only one
    // box is decoded.)
    const QSize box(1 + uchar(bytes[0]) * 3, 1 + uchar(bytes[1]) * 3);
    const Qt::AspectRatioMode mode = (uchar(bytes[0]) & 1) ? Qt::KeepAspectRatio : Qt::IgnoreAspectRatio;
    const QSize own = DecodedPictureSize(picture, QSize(), Qt::IgnoreAspectRatio);
    const QSize thumbnail = DecodedPictureSize(picture, QSize(100, 100), Qt::KeepAspectRatio);
    Require(own.isValid() == thumbnail.isValid() && thumbnail.width() <= 100 && thumbnail.height() <= 100,
            "a picture whose header tells its size has a thumbnail within the thumbnail's box");
    const QSize told = DecodedPictureSize(picture, box, mode);
    const QImage boxed = DecodePictureBytes(picture, box, mode);
    Require(boxed.isNull() || (boxed.width() <= box.width() && boxed.height() <= box.height()),
            "a picture decoded at a box size fits the box");
    Require(boxed.isNull() || boxed.size() == told, "a picture decodes at the size its header tells");
    // A part of the picture at its own size, as a card window's background shows it:
    // placed by the same two bytes, reaching past the picture's far edges too.
    const QRect part(uchar(bytes[1]) * 5, uchar(bytes[0]) * 5, box.width(), box.height());
    const QImage cut = DecodePicturePart(picture, part);
    Require(cut.isNull() || (cut.width() <= part.width() && cut.height() <= part.height()),
            "a part of a picture is no larger than the part asked for");
    return !boxed.isNull();
}

namespace {

// What the designer reads out of one row: its lists and its position.
void DecodeRow(const ECardRow& row)
{
    UnpackFieldList(row.texts);
    UnpackByteList(row.bytes);
    UnpackActionList(row.actions);
    PositionFromText(row.position);
    LeadingInteger(row.actions);
}

} // namespace

bool ReadECardProjectBytes(const QByteArray& bytes)
{
    std::optional<ECardSnapshot> snapshot = ReadECardProjectFile(bytes);
    if (!snapshot)
        snapshot = ReadECardContainer(bytes);
    if (!snapshot)
        return false;
    DecodeRow(snapshot->window);
    for (const ECardRow& row : snapshot->components)
        DecodeRow(row);
    return true;
}

bool ReadPublishDirectoryBytes(const QByteArray& bytes)
{
    return ReadDirectorySchema(bytes, QStringLiteral("/program")).has_value();
}

bool ReadPrintSettingsBytes(const QByteArray& bytes)
{
    if (!WriteFileAtomically(PrintSettingsPath(), bytes))
        return false;
    const PrintSettings read = ReadPrintSettings();
    SavePrintMargins(QStringLiteral("1"), QStringLiteral("2"), true);
    return !(read.left.isEmpty() && read.top.isEmpty() && read.trimLine.isEmpty() && read.def.isEmpty() &&
             read.line.isEmpty() && read.rows.isEmpty());
}

bool UnpackListBytes(const QByteArray& bytes)
{
    const QString text = FromGb(bytes);
    const qsizetype items = UnpackByteList(bytes).size() + UnpackFieldList(text).size() + UnpackActionList(text).size();
    DecodeByteList(bytes);
    DecodeFieldList(text);
    DecodeActionList(text);
    return items > 0;
}

bool ReadIniBytes(const QByteArray& bytes)
{
    const std::optional<IniDocument> parsed = IniDocument::Parse(bytes);
    if (!parsed)
        return false;
    const IniDocument& document = *parsed;
    for (const char* key : {"数量", "是否目录", "框架数值", "相对路径", "全路径"})
        document.Text(QStringLiteral("数量"), QString::fromUtf8(key));
    document.Value(QStringLiteral("位置1"), QStringLiteral("相对路径"));
    return document.ToBytes().has_value();
}

bool ExpandBindingBytes(const QByteArray& bytes)
{
    const QString bindingTemplate = FromGb(bytes);
    // Each field reads as its own name twice, so expansion both copies and grows.
    const QString expanded = ExpandBindingTemplate(bindingTemplate, [](const QString& field) { return field + field; });
    PictureTemplateField(bindingTemplate);
    IsBindingLiteralAllowed(bindingTemplate);
    TextToBytes(bindingTemplate);
    HexToInt(bindingTemplate);
    // Backspace until nothing is left; each step must shorten the template.
    QString rest = bindingTemplate;
    while (!rest.isEmpty()) {
        const QString shorter = RemoveLastBindingItem(rest);
        Require(shorter.size() < rest.size(), "a backspace removes something");
        rest = shorter;
    }
    return !expanded.isEmpty();
}

bool StripImageHeaderBytes(const QByteArray& bytes)
{
    const QByteArray picture = StripImageHeader(bytes);
    Require(bytes.endsWith(picture), "only a leading wrapper is cut");
    return picture.size() < bytes.size();
}

bool BuildSubmitUrlBytes(const QByteArray& bytes)
{
    const QString url = FromGb(bytes);
    const QString host = GetUrlHost(url);
    const int port = GetUrlPort(url);
    EncodeUrlBytes(host);
    EncodeUrlBytes(GetUrlObjectPath(url));
    EncodeUrlBytes(url);
    FormEncodeValue(url);
    return !host.isEmpty() && port >= 1 && port <= 65535;
}
