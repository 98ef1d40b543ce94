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

#include "cardsamples.h"
#include "document/paperproject.h"
#include "document/picture.h"
#include "platform/projectcipher.h"
#include "platform/projectcontainer.h"
#include "platform/tablestore.h"

namespace {

QString gOutput;

bool Write(const QString& target, const QString& name, const QByteArray& bytes)
{
    const QString folder = gOutput + QLatin1Char('/') + target;
    QDir().mkpath(folder);
    QFile file(folder + QLatin1Char('/') + name);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

QByteArray Encoded(const QImage& image, const char* format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT_FOLDER\n", argv[0]);
        return 2;
    }
    QTemporaryDir home;
    qputenv("HOME", home.path().toLocal8Bit());
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QStandardPaths::setTestModeEnabled(true);
    QGuiApplication app(argc, argv);
    QGuiApplication::setApplicationName(QStringLiteral("carddesigner-fuzz"));
    gOutput = QString::fromLocal8Bit(argv[1]);

    QImage image(6, 4, QImage::Format_ARGB32);
    image.fill(QColor(200, 30, 40, 180));
    image.setPixelColor(1, 1, Qt::blue);
    const ElementVector card = EveryKindCard();

    const QByteArray container = BuildPaperProjectContainer(card, kCardSize90x55, Encoded(image, "jpg"));
    const QByteArray file = BuildPaperProjectFile(card, kCardSize90x55, Encoded(image, "jpg"));
    ProjectContainer opened;
    if (container.isEmpty() || file.isEmpty() || !opened.FromBytes(container)) {
        std::fprintf(stderr, "the sample card did not build\n");
        return 1;
    }

    bool ok = true;
    ok &= Write(QStringLiteral("container"), QStringLiteral("paper"), container);
    ProjectContainer small;
    small.SetCell(kCardSizeCell, "5.5*9.0cm");
    ok &= Write(QStringLiteral("container"), QStringLiteral("one-cell"), small.ToBytes());

    const QByteArray table = opened.Cell(kTableCell);
    QByteArray split(4, '\0');
    qToLittleEndian<quint32>(quint32(table.size()), split.data());
    ok &= Write(QStringLiteral("tablestore"), QStringLiteral("paper"), split + table + opened.Cell(kMemoCell));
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
    qToLittleEndian<quint32>(quint32(typed.TableBytes().size()), split.data());
    ok &= Write(QStringLiteral("tablestore"), QStringLiteral("typed"), split + typed.TableBytes() + typed.MemoBytes());

    ok &= Write(QStringLiteral("cipher"), QStringLiteral("paper"), file);
    ok &= Write(QStringLiteral("cipher"), QStringLiteral("electronic"),
                EncipherProject(container, kElectronicProjectAlgorithm));

    ok &= Write(QStringLiteral("paperproject"), QStringLiteral("file"), file);
    ok &= Write(QStringLiteral("paperproject"), QStringLiteral("container"), container);

    // Pictures: opacity 60, rotation about 30 degrees, then the picture.
    const QByteArray effects("\x3c\x9d", 2);
    for (const char* format : {"png", "bmp", "jpg", "gif", "tiff"}) {
        const QByteArray bytes = Encoded(image, format);
        if (!bytes.isEmpty())
            ok &= Write(QStringLiteral("picture"), QString::fromLatin1(format), effects + bytes);
    }
    QFile emf(QStringLiteral(CARD_FIXTURES "/redrectangle.emf"));
    if (emf.open(QIODevice::ReadOnly))
        ok &= Write(QStringLiteral("picture"), QStringLiteral("emf"), effects + emf.readAll());
    return ok ? 0 : 1;
}
