// Writes a small starting corpus for every fuzz target: well-formed inputs the
// readers accept, so a run explores past the first checks at once.
//   bin/fuzz_seeds OUTPUT_FOLDER   ->  OUTPUT_FOLDER/<target>/<name>
#include <QBuffer>
#include <QColor>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtEndian>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "cardsamples.h"
#include "document/paperproject.h"
#include "document/picture.h"
#include "ecard/designer/packedlist.h"
#include "ecard/runtime/ecardfile.h"
#include "ecard/runtime/publishdir.h"
#include "platform/projectcipher.h"
#include "platform/projectcontainer.h"
#include "platform/tablestore.h"
#include "platform/textcodec.h"
#include "../../platform/craftedjpegs.h"
#include "../../platform/readerpictures.h"
#include "../../platform/smoothphotos.h"

namespace {

// Set once in main from the one argument; Write puts each seed under a subfolder of it named after
// its target.
QString outputFolder;

// Creates the target's folder without checking the result, then writes the file, replacing any
// file of the same name. It returns true only when the file opened and every byte was written, so
// a short write counts as a failure.
bool Write(const QString& target, const QString& name, const QByteArray& bytes)
{
    const QString folder = outputFolder + QLatin1Char('/') + target;
    QDir().mkpath(folder);
    QFile file(folder + QLatin1Char('/') + name);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Returns whatever the save wrote. If Qt has no writer for the format, or the save fails, the
// result is empty. Callers check for that: the format loops skip the format, and the picture
// lambda counts it as a failure.
QByteArray Encoded(const QImage& image, const char* format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

} // namespace

// Exits with 2 on wrong usage and with 1 if the sample card does not build. Otherwise every seed
// is attempted, because ok is only and-ed, never returned early. The exit is 1 if any seed failed
// and 0 if all were written.
int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT_FOLDER\n", argv[0]);
        return 2;
    }
    // Sets up the same surroundings the fuzz target gives itself: a home of its own, offscreen
    // pictures, test-mode paths and the same application name. The seeds are therefore made under
    // the settings the targets read them with.
    QTemporaryDir home;
    qputenv("HOME", home.path().toLocal8Bit());
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QStandardPaths::setTestModeEnabled(true);
    QGuiApplication app(argc, argv);
    QGuiApplication::setApplicationName(QStringLiteral("carddesigner-fuzz"));
    outputFolder = QString::fromLocal8Bit(argv[1]);

    // A 6 x 4 picture keeps every seed small. The fill has alpha 180, so formats that keep alpha
    // have some to keep, and the one blue pixel gives the picture more than one colour.
    QImage image(6, 4, QImage::Format_ARGB32);
    image.fill(QColor(200, 30, 40, 180));
    image.setPixelColor(1, 1, Qt::blue);
    const ElementVector card = EveryKindCard();

    // The file is the container behind the paper cipher. The container is opened here so that its
    // table and memo cells can be taken for the table store seed.
    const QByteArray container = BuildPaperProjectContainer(card, kCardSize90x55, Encoded(image, "jpg"));
    const QByteArray file = BuildPaperProjectFile(card, kCardSize90x55, Encoded(image, "jpg"));
    ProjectContainer opened;
    if (container.isEmpty() || file.isEmpty() || !opened.FromBytes(container)) {
        std::fprintf(stderr, "the sample card did not build\n");
        return 1;
    }

    bool ok = true;
    ok &= Write(QStringLiteral("container"), QStringLiteral("paper"), container);
    // A container holding one cell, the card size text, which is about the smallest container
    // there is.
    ProjectContainer small;
    small.SetCell(kCardSizeCell, "5.5*9.0cm");
    ok &= Write(QStringLiteral("container"), QStringLiteral("one-cell"), small.ToBytes());

    // The table store target takes a 4-byte little-endian count and then that many bytes as the
    // table image, with the rest as the memo. A table of 300 bytes gives 2C 01 00 00, then the 300
    // bytes, then the memo.
    const QByteArray table = opened.Cell(kTableCell);
    QByteArray split(4, '\0');
    qToLittleEndian<quint32>(quint32(table.size()), split.data());
    ok &= Write(QStringLiteral("tablestore"), QStringLiteral("paper"), split + table + opened.Cell(kMemoCell));
    // One field of each FieldType, with one row filled in below, so the reader of every kind of
    // field meets a value.
    TableStore typed({{QStringLiteral("b"), FieldType::Byte, 0},
                      {QStringLiteral("s"), FieldType::Short, 0},
                      {QStringLiteral("l"), FieldType::Long, 0},
                      {QStringLiteral("f"), FieldType::Float, 0},
                      {QStringLiteral("d"), FieldType::Double, 0},
                      {QStringLiteral("t"), FieldType::Text, 8},
                      {QStringLiteral("y"), FieldType::Bytes, 0},
                      {QStringLiteral("m"), FieldType::Memo, 0}});
    typed.AppendRow({uint8_t(7), int16_t(-3), int64_t(1) << 40, 1.5f, -2.25, QStringLiteral("名片"),
                     QByteArray("\x01\x02", 2), QStringLiteral("memo 文本")});
    // The same 4 bytes are reused, now holding the typed table's size.
    qToLittleEndian<quint32>(quint32(typed.TableBytes().size()), split.data());
    ok &= Write(QStringLiteral("tablestore"), QStringLiteral("typed"), split + typed.TableBytes() + typed.MemoBytes());

    // One accepted input for each of the two algorithms the cipher target tries.
    ok &= Write(QStringLiteral("cipher"), QStringLiteral("paper"), file);
    ok &= Write(QStringLiteral("cipher"), QStringLiteral("electronic"),
                EncipherProject(container, kElectronicProjectAlgorithm));

    // The paper project target accepts both the enciphered file and its plain container.
    ok &= Write(QStringLiteral("paperproject"), QStringLiteral("file"), file);
    ok &= Write(QStringLiteral("paperproject"), QStringLiteral("container"), container);

    // Pictures: opacity 60, rotation about 30 degrees, then the picture; the decoder
    // reads the same two bytes as a box of 181 x 472. A drawing is only placed.
    const QByteArray effects("\x3c\x9d", 2);
    // Writes the same bytes, with the two effect bytes in front, to both picture targets. It fails
    // on empty bytes, and because of the && the second write is skipped if the first fails.
    const auto picture = [&](const QString& name, const QByteArray& bytes) {
        return !bytes.isEmpty() && Write(QStringLiteral("picture"), name, effects + bytes) &&
               Write(QStringLiteral("picturedecode"), name, effects + bytes);
    };
    // A format whose writer is missing is skipped rather than counted as a failure.
    for (const char* format : {"png", "bmp", "jpg", "tiff"}) {
        const QByteArray bytes = Encoded(image, format);
        if (!bytes.isEmpty())
            ok &= picture(QString::fromLatin1(format), bytes);
    }
    // WebP by libwebp's encoder, lossy with alpha, lossless and an animation of two
    // frames; TIFF by libtiff's writer in tiles; an ICO holding a PNG.
    const QImage translucent = image.convertToFormat(QImage::Format_ARGB32);
    ok &= picture(QStringLiteral("webp-lossy"), readertest::Webp(translucent, false));
    const QByteArray lossless = readertest::Webp(image, true);
    ok &= picture(QStringLiteral("webp-lossless"), lossless);
    // The canvas is 10 x 6, and the 6 x 4 lossless frame sits at (2, 2), reaching to (8, 6),
    // inside it.
    ok &= picture(QStringLiteral("webp-animated"),
                  readertest::AnimatedWebp(image.size() + QSize(4, 2), lossless, QRect(QPoint(2, 2), image.size()), 2));
    ok &= picture(QStringLiteral("tiff-tiles"),
                  readertest::LibtiffWritten(image, {8, false, false, COMPRESSION_ADOBE_DEFLATE, 0, 16}));
    ok &= picture(QStringLiteral("ico-png"), readertest::IcoOfPng(Encoded(image, "png")));
    // Qt writes no GIF: one of literal codes, with a colour shown as transparent.
    ok &= picture(QStringLiteral("gif"), cardtest::GifBytes(cardtest::IndexedPicture(6, 4, 16), 3));
    // Arithmetic-coded and progressive JPEGs, which Qt's writer does not write: a
    // picture of a few blocks of each component, so that the coded data holds more
    // than one block.
    const QImage wider = image.scaled(40, 24);
    cardtest::JpegCoding coding;
    coding.arithmetic = true;
    // Arithmetic coding stays on for both passes, giving a sequential and a progressive picture. A
    // Huffman progressive one follows.
    for (const bool progressive : {false, true}) {
        coding.progressive = progressive;
        ok &= picture(progressive ? QStringLiteral("jpg-arithmetic-progressive") : QStringLiteral("jpg-arithmetic"),
                      cardtest::PictureJpeg(wider, coding));
    }
    coding.arithmetic = false;
    ok &= picture(QStringLiteral("jpg-progressive"), cardtest::PictureJpeg(wider, coding));
    // Small pictures declaring far larger ones, cut short or of repeated scans, so that
    // a run starts from pictures whose data ends before their blocks do.
    int crafted = 0;
    // Only crafted pictures of at most 64 KiB become seeds, numbered from 1 in the order they
    // come.
    for (const cardtest::CraftedJpeg& c : cardtest::CraftedJpegs(false))
        if (c.bytes.size() <= 64 * 1024)
            ok &= picture(QStringLiteral("jpg-crafted-%1").arg(++crafted), c.bytes);
    // The drawing goes to the placing target only. If the fixture is not there, it is left out
    // without failing the run.
    QFile emf(QStringLiteral(CARD_FIXTURES "/redrectangle.emf"));
    if (emf.open(QIODevice::ReadOnly))
        ok &= Write(QStringLiteral("picture"), QStringLiteral("emf"), effects + emf.readAll());

    // An electronic card: the window row with two pages and a background picture, a
    // label, a graphic button with its pictures, a picture and a hyperlink.
    ECardWindowSettings window;
    // Two pages, and a PNG as the background picture.
    window.pageCount = 2;
    window.backgroundPicture = Encoded(image, "png");
    ECardSnapshot ecard;
    ecard.window = MakeWindowRow(window);
    // Every row shares serial id 1, layer 1, the same position and the same actions. Only the
    // kind, name, texts and bytes differ.
    const auto row = [](const char* kind, const char* name, const QString& texts, const QByteArray& bytes = {}) {
        ECardRow r;
        r.category = QString::fromUtf8(kind);
        r.name = QString::fromUtf8(name);
        r.serialId = 1;
        r.layer = 1;
        r.position = PositionText(10, 20, 120, 40);
        r.actions = EncodeActionList({QStringLiteral("8"), QStringLiteral("延时操作0.5")});
        r.texts = texts;
        r.bytes = bytes;
        return r;
    };
    ecard.components = {
        row("2", "标签:1",
            EncodeFieldList({QStringLiteral("宋体"), QStringLiteral("假"), QStringLiteral("假"), QStringLiteral("真"),
                             QStringLiteral("假"), QStringLiteral("9"), QStringLiteral("张三"),
                             QStringLiteral("255")})),
        row("9", "图形按钮:2",
            EncodeFieldList({QStringLiteral("确定"), QStringLiteral("宋体"), QStringLiteral("假"), QStringLiteral("假"),
                             QStringLiteral("假"), QStringLiteral("假"), QStringLiteral("0"), QStringLiteral("9")}),
            EncodeByteList({"a", "b", "c", Encoded(image, "png"), Encoded(image, "bmp"), {}})),
        row("1", "图片:3", QString(), Encoded(image, "jpg")),
        row("7", "超链接:4",
            EncodeFieldList({QStringLiteral("主页"), QStringLiteral("255"), QStringLiteral("0"), QStringLiteral("9"),
                             QStringLiteral("1"), QStringLiteral("http://example.com/")})),
    };
    // An empty container counts as a failure, but it is still written.
    const QByteArray ecardContainer = BuildECardContainer(ecard);
    ok &= !ecardContainer.isEmpty();
    ok &= Write(QStringLiteral("ecardproject"), QStringLiteral("file"), BuildECardProjectFile(ecard));
    ok &= Write(QStringLiteral("ecardproject"), QStringLiteral("container"), ecardContainer);

    // One folder entry and one file inside it.
    PublishEntryList entries;
    entries.append({QStringLiteral("多媒体"), 0, QStringLiteral("/program"), 1});
    entries.append({QStringLiteral("多媒体/歌.mp3"), 1, QStringLiteral("/home/me/歌.mp3"), 0});
    // With no schema, ok turns false and neither the directory seed nor its INI seed is written.
    const std::optional<QByteArray> schema = BuildDirectorySchema(entries);
    ok &= schema.has_value();
    if (schema) {
        ok &= Write(QStringLiteral("publishdir"), QStringLiteral("two"), *schema);
        // The INI target looks up the publish directory's keys, so the same bytes seed it too.
        ok &= Write(QStringLiteral("inifile"), QStringLiteral("publishdir"), *schema);
    }
    // A section, a quoted value with spaces inside the quotes, a second key differing only in
    // case, and a second section. All of it is in GB18030.
    ok &= Write(QStringLiteral("inifile"), QStringLiteral("quoted"),
                ToGb(QStringLiteral("[设置]\r\nKey= \" 值 \" \r\nkey=second\r\n[Other]\r\na=b\r\n")));

    // Settings text in UTF-8, as its XML declaration says.
    ok &= Write(QStringLiteral("printsettings"), QStringLiteral("config.xml"),
                QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<vevava>\n  <print>\n    <left>1.5</left>\n"
                               "    <top>2</top>\n    <Trim_line>真</Trim_line>\n    <def>自定义</def>\n"
                               "    <line>3</line>\n    <ROWS>4</ROWS>\n  </print>\n</vevava>\n")
                    .toUtf8());

    // The list target reads text as GB18030, so the text lists are converted. The field list ends
    // in an empty item.
    ok &= Write(QStringLiteral("packedlist"), QStringLiteral("fields"),
                ToGb(EncodeFieldList({QStringLiteral("ab"), QStringLiteral("中文"), QString()})));
    ok &= Write(QStringLiteral("packedlist"), QStringLiteral("actions"),
                ToGb(EncodeActionList({QStringLiteral("8"), QStringLiteral("延时操作0.5")})));
    // A byte list whose second item holds a NUL, a ';' and a '$'.
    ok &=
        Write(QStringLiteral("packedlist"), QStringLiteral("bytes"), EncodeByteList({"abc", QByteArray("\0;$xy", 5)}));

    // Templates in GB18030, the first spread over two lines.
    ok &= Write(QStringLiteral("binding"), QStringLiteral("text"), ToGb(QStringLiteral("[姓名]先生\r\n[电话]")));
    ok &= Write(QStringLiteral("binding"), QStringLiteral("picture"), ToGb(QStringLiteral("[Photo]")));
    ok &= Write(QStringLiteral("binding"), QStringLiteral("hex"), "89504E47");

    // The literal is 15 characters with two embedded NULs, so taking 16 bytes keeps its
    // terminating NUL as the last byte of the wrapper.
    const QByteArray wrapper("Package\0\0OLE BM", 16);
    for (const char* format : {"png", "bmp", "jpg"})
        ok &= Write(QStringLiteral("stripheader"), QString::fromLatin1(format), wrapper + Encoded(image, format));

    // An upper-case scheme, a non-ASCII host and path, a port, and a query holding a space. The
    // second seed has no scheme and no port.
    ok &= Write(QStringLiteral("submiturl"), QStringLiteral("full"),
                ToGb(QStringLiteral("HTTP://例子.cn:8080/提交.asp?名=值&b=1 2")));
    ok &= Write(QStringLiteral("submiturl"), QStringLiteral("query"), "host?x=1");
    // Fails the run when any seed above failed to be made or written.
    return ok ? 0 : 1;
}
