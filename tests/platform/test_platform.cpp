/*
 * Unit tests for the platform helpers: colour conversion between stored 0x00BBGGRR integers and
 * QColor or ARGB, atomic file writes that leave the old file or nothing on failure, temporary
 * folders, PNG and JPEG encoding to and from memory, and font lookup for the Song face. Each test
 * builds its own input and checks the helpers' results directly; the file tests work inside a
 * fresh temporary folder from FreshTempDir.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFontInfo>
#include <QImage>

#include "platform/colour.h"
#include "platform/files.h"
#include "platform/fonts.h"
#include "platform/imagebytes.h"
#include "testsupport.h"

TEST(Colour, ConvertsStoredColours)
{
    // The low byte of a stored colour is red and the third byte is blue, so 0x00FF8040 is red
    // 0x40, green 0x80, blue 0xFF.
    EXPECT_EQ(ColourFromBgr(0x00FF8040), QColor(0x40, 0x80, 0xFF));
    EXPECT_EQ(BgrFromColour(QColor(0x40, 0x80, 0xFF)), 0x00FF8040);
    EXPECT_EQ(ArgbFromBgr(0x00FF8040, 255), 0xFF4080FFu);
    // The alpha argument becomes the top byte, so 128 gives 0x80 above the same red, green and
    // blue bytes.
    EXPECT_EQ(ArgbFromBgr(0x00FF8040, 128), 0x804080FFu);
    // Stray high bits in a stored colour or an alpha wider than a byte never spill.
    EXPECT_EQ(ArgbFromBgr(int32_t(0xFF0000FF), 0x1FF), 0xFFFF0000u);
}

TEST(Files, AtomicWriteReplacesWholeFileOrNothing)
{
    auto dir = FreshTempDir();
    ASSERT_TRUE(dir);
    const QString path = dir->filePath(QStringLiteral("card.vtb"));
    ASSERT_TRUE(WriteFileAtomically(path, "first"));
    ASSERT_TRUE(WriteFileAtomically(path, "second version"));
    bool ok = false;
    EXPECT_EQ(ReadWholeFile(path, &ok), QByteArray("second version"));
    EXPECT_TRUE(ok);

    // A target in a folder that does not exist fails and leaves nothing behind.
    EXPECT_FALSE(WriteFileAtomically(dir->filePath(QStringLiteral("missing/x.vtb")), "x"));
    // Reading a path that does not exist reports failure through ok rather than through the
    // returned bytes.
    ReadWholeFile(dir->filePath(QStringLiteral("missing/x.vtb")), &ok);
    EXPECT_FALSE(ok);
}

TEST(Files, AtomicWriteFailureKeepsTheOldFile)
{
    auto dir = FreshTempDir();
    ASSERT_TRUE(dir);
    const QString path = dir->filePath(QStringLiteral("card.vtb"));
    const QByteArray old(4000, 'o');
    ASSERT_TRUE(WriteFileAtomically(path, old));

    // The disk "fills up" midway: files may not grow beyond 1000 bytes.
    bool wrote = true;
    ASSERT_TRUE(RunWithFileSizeLimit(1000, [&] { wrote = WriteFileAtomically(path, QByteArray(3000, 'n')); }));

    EXPECT_FALSE(wrote);
    EXPECT_EQ(ReadWholeFile(path), old);
    // Only the target is left in the folder, so the failed write removed any side file it made.
    EXPECT_EQ(QDir(dir->path()).entryList(QDir::Files), QStringList{QStringLiteral("card.vtb")});
}

TEST(Files, TemporaryFoldersAreFreshAndPrivate)
{
    auto a = FreshTempDir();
    auto b = FreshTempDir();
    ASSERT_TRUE(a && b);
    EXPECT_NE(a->path(), b->path());
    const QString path = a->path();
    // Releasing the folder object deletes the folder from disk.
    a.reset();
    EXPECT_FALSE(QFileInfo::exists(path));
}

TEST(ImageBytes, RoundTripsPicturesInMemory)
{
    QImage image(7, 5, QImage::Format_ARGB32);
    image.fill(qRgba(10, 20, 30, 128));
    image.setPixel(3, 2, qRgba(255, 0, 0, 255));
    QByteArray format;
    const QByteArray png = ImageToBytes(image, "PNG");
    ASSERT_TRUE(png.startsWith("\x89PNG"));
    const QImage back = ImageFromOwnBytes(png, &format);
    EXPECT_EQ(format, "png");
    // PNG is lossless, so after converting to the source format every pixel must match exactly.
    EXPECT_EQ(back.convertToFormat(QImage::Format_ARGB32), image);
    EXPECT_EQ(ImageSizeFromBytes(png), QSize(7, 5));

    // JPEG has no alpha and is lossy, so the picture is made opaque first and only its size and
    // format are checked afterwards.
    const QByteArray jpeg = ImageToBytes(image.convertToFormat(QImage::Format_RGB32), "JPEG", 80);
    ASSERT_TRUE(jpeg.startsWith("\xFF\xD8"));
    EXPECT_EQ(ImageFromOwnBytes(jpeg, &format).size(), QSize(7, 5));
    EXPECT_EQ(format, "jpeg");
}

TEST(ImageBytes, NonPicturesGiveNullImages)
{
    QByteArray format = "x";
    // An empty input also clears the format output that was set beforehand.
    EXPECT_TRUE(ImageFromOwnBytes({}, &format).isNull());
    EXPECT_TRUE(format.isEmpty());
    EXPECT_TRUE(ImageFromOwnBytes("not a picture at all").isNull());
    EXPECT_FALSE(ImageSizeFromBytes("no picture here").isValid());
    EXPECT_TRUE(ImageToBytes(QImage(), "PNG").isEmpty());
}

TEST(Fonts, WindowsSongFacesResolveToTheInstalledSongFace)
{
    ASSERT_TRUE(QFontDatabase::families().contains(QString::fromLatin1(SongFaceFamily())))
        << "the Song face is not installed";
    // Each of these names, Chinese or Latin, must resolve to the installed family.
    for (const char16_t* face : {u"宋体", u"新宋体", u"SimSun"}) {
        QFont font(QString::fromUtf16(face), 12);
        EXPECT_EQ(QFontInfo(font).family(), QString::fromLatin1(SongFaceFamily()))
            << QString::fromUtf16(face).toStdString();
    }
}
