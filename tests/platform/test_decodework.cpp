// The work a JPEG decode may cost: small files declaring huge pictures refused before
// libjpeg allocates or decodes anything, a decode of too many scans stopped on the
// way, and arithmetic-coded photos decoded as libjpeg decodes them.
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <algorithm>
#include <cstdlib>
#include <vector>

#include "platform/decodebudget.h"
#include "../document/cardpictures.h"
#include "platform/jpegrows.h"
#include "platform/picturedecoder.h"
#include "craftedjpegs.h"
#include "libjpegreference.h"
#include "smoothphotos.h"
#include "testsupport.h"

namespace {

QByteArray Fixture(const char* name)
{
    QFile file(FixturePath(QStringLiteral("hostile/") + QString::fromLatin1(name)));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

using cardtest::JpegWriteError;
using cardtest::JpegWriteFailed;

// What libjpeg's own reader finds in a header.
struct Header {
    bool read = false;
    QSize size;
    bool arithmetic = false;
    bool progressive = false;
};

// libjpeg's reader of a header, C style (nothing with a destructor across its jump
// point).
bool ReadHeaderC(jpeg_decompress_struct* info, JpegWriteError* error, const QByteArray* bytes)
{
    info->err = jpeg_std_error(&error->mgr);
    error->mgr.error_exit = JpegWriteFailed;
    if (setjmp(error->jump))
        return false;
    jpeg_create_decompress(info);
    jpeg_mem_src(info, reinterpret_cast<const unsigned char*>(bytes->constData()), static_cast<unsigned long>(bytes->size()));
    return jpeg_read_header(info, TRUE) == JPEG_HEADER_OK;
}

Header ReadHeader(const QByteArray& bytes)
{
    jpeg_decompress_struct info{};
    JpegWriteError error{};
    Header header;
    header.read = ReadHeaderC(&info, &error, &bytes);
    if (header.read) {
        header.size = QSize(int(info.image_width), int(info.image_height));
        header.arithmetic = info.arith_code;
        header.progressive = info.progressive_mode;
    }
    jpeg_destroy_decompress(&info);
    return header;
}

using cardtest::NoisyPhoto;

} // namespace

class DecodeWork : public StateTest {};

TEST_F(DecodeWork, SmallArithmeticCodedFilesDeclaringHugePicturesAreRefusedTakingNoRoom)
{
    struct Case {
        const char* file;
        QSize declared;
        bool progressive;
        qint64 most; // bytes
    } const cases[] = {
        {"jpeg_arithmetic_65500x65500.jpg", QSize(65500, 65500), false, 8000},
        {"jpeg_arithmetic_65215x64015_in_250_bytes.jpg", QSize(65215, 64015), false, 250},
        {"jpeg_arithmetic_progressive_16384x12288.jpg", QSize(16384, 12288), true, 8000},
    };
    const QSize boxes[] = {{300, 200}, {40, 30}, {900, 675}, {2160, 1620}};
    for (const Case& c : cases) {
        const QByteArray bytes = Fixture(c.file);
        ASSERT_FALSE(bytes.isEmpty()) << c.file;
        EXPECT_LE(bytes.size(), c.most) << c.file;
        // libjpeg itself reads the header as declared.
        const Header header = ReadHeader(bytes);
        ASSERT_TRUE(header.read) << c.file;
        EXPECT_EQ(header.size, c.declared) << c.file;
        EXPECT_TRUE(header.arithmetic) << c.file;
        EXPECT_EQ(header.progressive, c.progressive) << c.file;

        EXPECT_FALSE(DecodedPictureSize(bytes, QSize(300, 200), Qt::KeepAspectRatio).isValid()) << c.file;
        TakePeakDecodeRoom();
        for (const QSize box : boxes)
            EXPECT_TRUE(DecodePictureBytes(bytes, box, Qt::KeepAspectRatio).isNull()) << c.file;
        EXPECT_TRUE(DecodePictureBytes(bytes).isNull()) << c.file;
        EXPECT_TRUE(DecodePicturePart(bytes, QRect(1000, 2000, 800, 600)).isNull()) << c.file;
        EXPECT_EQ(TakePeakDecodeRoom(), 0) << c.file;
    }
}

TEST_F(DecodeWork, AScriptOfScansPassingTheBoundIsRefusedBeforeAnyRoomAndOneWithinItDecodesWithinItsCost)
{
    // A grey picture whose every AC coefficient has a scan of its own, first its high
    // bits and then its last one: 127 scans over its 47,000 blocks, about six million
    // blocks visited for 26-34 KB. Huffman-coded, that is past the passes real scripts
    // make and what its data can code: the walk over its structure sees every scan and
    // refuses it before libjpeg takes any room. Arithmetic-coded, each of its blocks
    // costs what its coefficients do, within what a picture of its data may cost: it
    // decodes, as it does in the usual scans.
    const QImage picture = NoisyPhoto(2000, 1500, false);
    std::vector<jpeg_scan_info> scans;
    scans.push_back({1, {0, 0, 0, 0}, 0, 0, 0, 0});
    for (int k = 1; k < 64; ++k)
        scans.push_back({1, {0, 0, 0, 0}, k, k, 0, 1});
    for (int k = 1; k < 64; ++k)
        scans.push_back({1, {0, 0, 0, 0}, k, k, 1, 0});
    for (const bool arithmetic : {true, false}) {
        cardtest::JpegCoding many;
        many.quality = 90;
        many.components = 1;
        many.arithmetic = arithmetic;
        many.progressive = true;
        many.scans = &scans;
        const QByteArray bytes = cardtest::PictureJpeg(picture, many);
        ASSERT_FALSE(bytes.isEmpty());
        const Header header = ReadHeader(bytes);
        ASSERT_TRUE(header.read && header.progressive);
        EXPECT_EQ(header.arithmetic, arithmetic);
        TakePeakDecodeRoom();
        TakeJpegWorkDone();
        const QImage decoded = DecodePictureBytes(bytes, QSize(300, 200), Qt::KeepAspectRatio);
        const qint64 room = TakePeakDecodeRoom();
        const JpegWorkDone work = TakeJpegWorkDone();
        if (arithmetic) {
            EXPECT_EQ(decoded.size(), QSize(266, 200));
            EXPECT_EQ(work.visits, 127 * 250 * 188);
        } else {
            EXPECT_TRUE(decoded.isNull());
            EXPECT_EQ(room, 0);
            EXPECT_EQ(work.visits, 0);
        }

        cardtest::JpegCoding usualScans = many;
        usualScans.scans = nullptr;
        const QByteArray usual = cardtest::PictureJpeg(picture, usualScans);
        EXPECT_EQ(DecodePictureBytes(usual, QSize(300, 200), Qt::KeepAspectRatio).size(), QSize(266, 200))
            << arithmetic;
    }
}

TEST_F(DecodeWork, ArithmeticCodedPhotosDecodeAsLibjpegDecodesThem)
{
    // The second photo's lower two thirds are white: libjpeg's writer leaves out the
    // zero bytes that end a scan's data, so the blocks there (and whole scans of the
    // progressive picture) are decoded from the zero bits the coding supplies past the
    // data, as a real decoder decodes them.
    QImage flatBottom = NoisyPhoto(333, 250);
    for (int y = 84; y < flatBottom.height(); ++y)
        std::fill_n(reinterpret_cast<QRgb*>(flatBottom.scanLine(y)), flatBottom.width(), qRgb(255, 255, 255));
    for (const QImage& photo : {NoisyPhoto(333, 250), flatBottom})
        for (const bool grey : {false, true})
            for (const bool progressive : {false, true}) {
                cardtest::JpegCoding coding;
                coding.quality = 90;
                coding.components = grey ? 1 : 3;
                coding.arithmetic = true;
                coding.progressive = progressive;
                const QByteArray bytes = cardtest::PictureJpeg(photo, coding);
                const QString what = QStringLiteral("%1 %2%3").arg(grey ? "grey" : "colour",
                                                                  progressive ? "progressive" : "baseline",
                                                                  photo == flatBottom ? ", flat bottom" : "");
                const std::vector<QImage> decoded = cardtest::WholeDecodeAveraged(bytes, {photo.size()});
                ASSERT_EQ(decoded.size(), 1u) << what.toStdString();
                const QImage& reference = decoded[0];
                const QImage whole = DecodePictureBytes(bytes);
                EXPECT_EQ(whole, reference) << what.toStdString();
                // A part skips the rows above it: their blocks are decoded and dropped.
                const QRect part(117, 141, 101, 77);
                EXPECT_EQ(DecodePicturePart(bytes, part), reference.copy(part)) << what.toStdString();
                EXPECT_EQ(DecodePictureBytes(bytes, QSize(100, 100), Qt::KeepAspectRatio).size(), QSize(100, 75))
                    << what.toStdString();
            }
}

TEST_F(DecodeWork, PicturesAsRealEncodersWriteThemDecodeAtTheBoxAsLibjpegDecodesThem)
{
    // Flat, dark and paper-white content spends few bytes on each block, above all in
    // a progressive picture, and colour sampled at full size or in CMYK has many
    // blocks a pixel. Each is held against libjpeg's own decode at the DCT size the
    // decoder takes for the box (a quarter of it across), averaged to the box. The
    // progressive ones keep their coefficients in more room than a file of their
    // bytes was once let keep.
    enum Kind { Soft, Dark, Paper };
    struct Case {
        Kind kind;
        cardtest::JpegCoding coding;
        QSize size;
        QSize box;
        int eighths; // the DCT size the box takes
        const char* what;
    } const cases[] = {
        {Dark, {true, 60, 3, 2, 2}, {4800, 3600}, {900, 675}, 6, "night photo, 4:2:0, quality 60, progressive"},
        {Dark, {false, 60, 3, 2, 2}, {4800, 3600}, {900, 675}, 6, "night photo, 4:2:0, quality 60, baseline"},
        {Soft, {true, 75, 3, 2, 1}, {4000, 3000}, {1000, 750}, 8, "smooth, 4:2:2, quality 75, progressive"},
        {Soft, {true, 92, 3, 1, 1}, {3600, 2700}, {900, 675}, 8, "smooth, 4:4:4, quality 92, progressive"},
        {Paper, {true, 75, 3, 2, 2}, {4800, 3600}, {900, 675}, 6, "scanned letter, 4:2:0, quality 75, progressive"},
        {Paper, {false, 92, 3, 1, 1}, {3200, 2400}, {800, 600}, 8, "scanned letter, 4:4:4, quality 92, baseline"},
        {Paper, {true, 75, 1, 1, 1}, {6400, 4800}, {800, 600}, 4, "scanned letter, grey, quality 75, progressive"},
        {Dark, {true, 60, 1, 1, 1}, {6400, 4800}, {800, 600}, 4, "night photo, grey, quality 60, progressive"},
        {Soft, {true, 75, 4, 1, 1}, {3200, 2400}, {800, 600}, 8, "smooth, CMYK, quality 75, progressive"},
        // As libjpeg's tools write them with arithmetic coding: a few hundred KB, many
        // blocks a byte, each costing little to decode.
        {Soft, {true, 75, 3, 2, 2, true}, {8000, 6000}, {900, 675}, 4, "smooth, 4:2:0, quality 75, progressive, arithmetic"},
        {Dark, {true, 75, 3, 2, 2, true}, {8000, 6000}, {900, 675}, 4, "night photo, 4:2:0, quality 75, progressive, arithmetic"},
        {Soft, {true, 92, 3, 1, 1, true}, {4000, 3000}, {900, 675}, 8, "smooth, 4:4:4, quality 92, progressive, arithmetic"},
        {Paper, {false, 75, 3, 2, 2, true}, {4000, 3000}, {900, 675}, 8, "scanned letter, 4:2:0, quality 75, baseline, arithmetic"},
    };
    for (const Case& c : cases) {
        QByteArray bytes;
        switch (c.kind) {
            case Soft: bytes = cardtest::ContentJpeg(cardtest::SoftContent(c.size), c.size, c.coding); break;
            case Dark: bytes = cardtest::ContentJpeg(cardtest::DarkContent(c.size), c.size, c.coding); break;
            case Paper: bytes = cardtest::ContentJpeg(cardtest::PaperContent(c.size), c.size, c.coding); break;
        }
        ASSERT_FALSE(bytes.isEmpty()) << c.what;
        const std::vector<QImage> reference = cardtest::WholeDecodeAveraged(bytes, {c.box}, c.eighths);
        ASSERT_EQ(reference.size(), 1u) << c.what;
        EXPECT_EQ(DecodedPictureSize(bytes, c.box, Qt::KeepAspectRatio), c.box) << c.what;
        const QImage decoded = DecodePictureBytes(bytes, c.box, Qt::KeepAspectRatio);
        EXPECT_EQ(decoded.size(), c.box) << c.what << ", " << bytes.size() << " bytes";
        if (decoded.size() == c.box) {
            EXPECT_LE(cardtest::CompareChannels(decoded, reference[0]).largest, 1) << c.what;
        }

        // Cut short (at two thirds, at half), it is drawn as far as its data goes, as
        // libjpeg's tools draw it.
        if (c.kind == Dark && c.coding.components == 3) {
            for (const int thirds : {4, 3}) {
                const QByteArray cut = bytes.left(bytes.size() * thirds / 6);
                const std::vector<QImage> drawn = cardtest::WholeDecodeAveraged(cut, {c.box}, c.eighths);
                ASSERT_EQ(drawn.size(), 1u) << c.what;
                const QImage decodedCut = DecodePictureBytes(cut, c.box, Qt::KeepAspectRatio);
                EXPECT_EQ(decodedCut.size(), c.box) << c.what << ", cut at " << thirds << " sixths";
                if (decodedCut.size() == c.box) {
                    EXPECT_LE(cardtest::CompareChannels(decodedCut, drawn[0]).largest, 1)
                        << c.what << ", cut at " << thirds << " sixths";
                }
            }
        }
    }
}

TEST_F(DecodeWork, HuffmanCodedPicturesTooSmallForTheirBlocksOrTooLargeForTheBudgetAreRefusedTakingNoRoom)
{
    // Every block of a Huffman-coded picture costs at least a bit: a picture of fewer
    // bytes than an eighth of its blocks cannot be whole, whatever it holds. A flat
    // picture written by libjpeg spends two bits a block, so its first quarter holds
    // too few bytes for its blocks; its first three fifths are drawn as far as they go.
    const QSize size(2000, 1500);
    const qint64 blocks = 2000 / 8 * ((1500 + 7) / 8) * 3; // 4:4:4
    cardtest::JpegCoding flat;
    flat.progressive = true;
    flat.hSample = flat.vSample = 1;
    QImage plain(size, QImage::Format_RGB32);
    plain.fill(qRgb(250, 250, 250));
    const QByteArray bytes = cardtest::PictureJpeg(plain, flat);
    ASSERT_FALSE(bytes.isEmpty());
    ASSERT_LT(bytes.size(), blocks / 2); // less than four bits a block
    ASSERT_GE(bytes.size(), blocks / 4); // at least two
    EXPECT_EQ(DecodePictureBytes(bytes, QSize(300, 200), Qt::KeepAspectRatio).size(), QSize(266, 200));
    const QByteArray cut = bytes.left(bytes.size() * 3 / 5);
    EXPECT_EQ(DecodePictureBytes(cut, QSize(300, 200), Qt::KeepAspectRatio).size(), QSize(266, 200));
    const QByteArray quarter = bytes.left(int(blocks / 8) - 100);
    EXPECT_FALSE(DecodedPictureSize(quarter, QSize(300, 200), Qt::KeepAspectRatio).isValid());
    TakePeakDecodeRoom();
    EXPECT_TRUE(DecodePictureBytes(quarter, QSize(300, 200), Qt::KeepAspectRatio).isNull());
    EXPECT_TRUE(DecodePicturePart(quarter, QRect(100, 100, 300, 200)).isNull());
    EXPECT_EQ(TakePeakDecodeRoom(), 0);

    // The same picture declaring 16384 x 12288, with comments enough for a bit a
    // block: its bytes may hold it, but its coefficients (1.2 GB) pass the decode
    // budget, so it is refused before libjpeg keeps any.
    QByteArray large = bytes;
    const qsizetype frame = large.indexOf(QByteArray("\xFF\xC2", 2));
    ASSERT_GT(frame, 0);
    const char declared[4] = {char(12288 >> 8), char(12288 & 0xFF), char(16384 >> 8), char(16384 & 0xFF)};
    large.replace(frame + 5, 4, QByteArray(declared, 4));
    const qint64 largeBlocks = 16384 / 8 * 12288 / 8 * 3;
    QByteArray comment("\xFF\xFE\xFF\xFF", 4);
    comment += QByteArray(0xFFFF - 2, ' ');
    while (large.size() < largeBlocks / 8 + 1000)
        large.insert(2, comment);
    TakePeakDecodeRoom();
    EXPECT_TRUE(DecodePictureBytes(large, QSize(900, 675), Qt::KeepAspectRatio).isNull());
    EXPECT_TRUE(DecodePicturePart(large, QRect(0, 0, 800, 600)).isNull());
    EXPECT_EQ(TakePeakDecodeRoom(), 0);
}

TEST_F(DecodeWork, SmallPicturesDeclaringLargerOnesAreRefusedTakingNoRoomOrEndWithinTheirCost)
{
    // Each crafted file's data codes a few dozen blocks: it is refused before libjpeg
    // takes any room, or its decode ends within what such a picture may cost, at a
    // thumbnail's box, at a large one and as a part, in at most 100 MB. Cost is counted
    // in work, at the rates measured on the costliest blocks: a block visited about
    // 45 ns, and each coefficient of an arithmetic-coded block decoded about 15 ns
    // more (platform/picturescan.h); a second of one core at the most.
    constexpr qint64 kVisitNs = 45, kCoefficientNs = 15, kSecondNs = 1000 * 1000 * 1000;
    constexpr qint64 kMostRoom = 25 * 1000 * 1000; // 100 MB, in pixels of four bytes
    for (const cardtest::CraftedJpeg& c : cardtest::CraftedJpegs()) {
        ASSERT_FALSE(c.bytes.isEmpty()) << c.what;
        // libjpeg itself reads the header as declared.
        const Header header = ReadHeader(c.bytes);
        ASSERT_TRUE(header.read) << c.what;
        ASSERT_EQ(header.size, c.declared) << c.what;

        const QSize boxes[] = {{100, 100}, {900, 675}, {}};
        for (const QSize box : boxes) {
            const std::string at = box.isValid()
                                       ? QStringLiteral("%1 x %2").arg(box.width()).arg(box.height()).toStdString()
                                       : std::string("a part");
            TakePeakDecodeRoom();
            TakeJpegWorkDone();
            QElapsedTimer clock;
            clock.start();
            const QImage image = box.isValid() ? DecodePictureBytes(c.bytes, box, Qt::KeepAspectRatio)
                                               : DecodePicturePart(c.bytes, QRect(1000, 1000, 800, 600));
            const qint64 ms = clock.elapsed();
            const qint64 room = TakePeakDecodeRoom();
            const JpegWorkDone work = TakeJpegWorkDone();
            std::printf("%s at %s: %s, %lld ms, room %lld, visits %lld, coefficients %lld\n", c.what, at.c_str(),
                        image.isNull() ? "refused" : "drawn", ms, room, work.visits, work.coefficients);
            EXPECT_LE(room, kMostRoom) << c.what << " at " << at;
            EXPECT_LE(work.visits * kVisitNs + work.coefficients * kCoefficientNs, kSecondNs) << c.what << " at " << at;
            if (image.isNull()) {
                EXPECT_EQ(room, 0) << c.what << " at " << at << ": refused, but after taking room";
            }
        }
    }
}

TEST_F(DecodeWork, ASequentialScanNamingAnotherBandIsWeighedOverTheWholeBlockAsLibjpegDecodesIt)
{
    // libjpeg only warns of a sequential scan whose header names a band other than
    // the whole block, up to coefficient 255, and decodes the whole block: its work is
    // weighed over the block's own 64 coefficients (found by the decode fuzz target,
    // which read past the zigzag table).
    cardtest::JpegCoding coding;
    coding.arithmetic = true;
    coding.quality = 90;
    QByteArray bytes = cardtest::PictureJpeg(NoisyPhoto(120, 80), coding);
    const qsizetype scan = cardtest::JpegMarkerAt(bytes, {0xDA});
    ASSERT_GT(scan, 0);
    const int length = uchar(bytes.at(scan + 2)) << 8 | uchar(bytes.at(scan + 3));
    bytes[scan + 2 + length - 2] = char(0xFF); // Se, the band's last coefficient
    const std::vector<QImage> reference = cardtest::WholeDecodeAveraged(bytes, {QSize(120, 80)});
    ASSERT_EQ(reference.size(), 1u);
    EXPECT_EQ(DecodePictureBytes(bytes), reference[0]);
}
