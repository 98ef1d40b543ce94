// The ceiling on what a raster picture may declare: every format's header declaring
// more than any camera or scanner makes is refused as a picture that does not decode,
// before anything is allocated or decoded, at every box and as a part; the largest
// photos and longest panoramas stay in.
#include <QImageReader>

#include "craftedpictures.h"
#include "smoothphotos.h"
#include "platform/decodebudget.h"
#include "platform/jpegrows.h"
#include "platform/picturedecoder.h"
#include "testsupport.h"

class PictureCeiling : public StateTest {};

TEST_F(PictureCeiling, TakesEveryCameraPhotoAndScanWithinItAndNoSideLongerThanAJpegHolds)
{
    const struct {
        QSize size;
        bool within;
        const char* what;
    } cases[] = {
        {{16320, 12240}, true, "a 200 M pixel phone photo"},
        {{16384, 12288}, true, "the largest phone photo"},
        {{12288, 16384}, true, "the same upright"},
        {{19008, 12672}, true, "a pixel-shift composite of 241 M pixels"},
        {{9921, 14031}, true, "an A4 page at 1200 dpi"},
        {{12862, 18189}, true, "an A3 page at 1100 dpi"},
        {{14031, 19843}, false, "an A3 page at 1200 dpi"},
        {{16384, 16384}, true, "2^28 pixels"},
        {{16384, 16385}, false, "2^28 pixels and a row"},
        {{65535, 4096}, true, "the longest panorama"},
        {{65536, 100}, false, "a side longer than a JPEG holds"},
        {{100, 16777216}, false, "100 x 16777216"},
        {{10, 16777216}, false, "10 x 16777216, 168 M pixels"},
        {{65535, 65535}, false, "4.3 G pixels"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(WithinPictureCeiling(c.size), c.within) << c.what;
}

TEST_F(PictureCeiling, PicturesOfEveryFormatDeclaringGigapixelsAreRefusedTakingNoRoom)
{
    // Tiny files whose headers declare 1.6 to 4.3 G pixels (or a side past the
    // longest): each reader takes them by their signature, yet none decodes, none has a size to weigh
    // (DecodedPictureSize, as the pickers weigh a picture), and none takes any room
    // of the decode budget or has libjpeg visit a block, at a thumbnail's box, at
    // 900 x 675 and as parts at the top and at the bottom.
    struct Case {
        const char* what;
        QSize declared;
        QByteArray bytes;
        const char* format;
    };
    const Case cases[] = {
        {"PNG, 1-bit palette, zero rows", {65535, 65535}, cardtest::ZeroRowsPng({65535, 65535}, 1, 3, false), "png"},
        {"PNG, grey, zero rows", {100, 16777216}, cardtest::ZeroRowsPng({100, 16777216}, 8, 0, false), "png"},
        {"PNG, RGBA, zero rows", {40000, 50000}, cardtest::ZeroRowsPng({40000, 50000}, 8, 6, false), "png"},
        {"PNG, grey, 10 x 16777216", {10, 16777216}, cardtest::ZeroRowsPng({10, 16777216}, 8, 0, false), "png"},
        {"arithmetic-coded grey JPEG of random entropy bytes", {65500, 65500},
         cardtest::RandomDataJpeg({65500, 65500}, true, false, 1, 1, 64 * 1024), "jpeg"},
        {"arithmetic-coded 4:2:0 JPEG, a restart marker before each 4 random bytes", {50000, 50000},
         cardtest::RandomDataJpeg({50000, 50000}, true, false, 3, 2, 64 * 1024, 4), "jpeg"},
        {"Huffman-coded progressive 4:4:4 JPEG of random entropy bytes", {60000, 60000},
         cardtest::RandomDataJpeg({60000, 60000}, false, true, 3, 1, 64 * 1024), "jpeg"},
        {"GIF", {65535, 65535}, cardtest::DeclaringGif({65535, 65535}), "gif"},
        {"run-length BMP", {50000, 50000}, cardtest::DeclaringRunLengthBmp({50000, 50000}), "bmp"},
        {"TIFF", {60000, 60000}, cardtest::DeclaringTiff({60000, 60000}), "tiff"},
        {"animated WebP", {50000, 50000}, cardtest::DeclaringAnimatedWebp({50000, 50000}), "webp"},
        {"ICO of a PNG", {}, cardtest::DeclaringIco({65535, 65535}), "ico"},
        {"PPM", {60000, 60000}, cardtest::DeclaringPpm({60000, 60000}), "ppm"},
    };
    for (const Case& c : cases) {
        ASSERT_FALSE(c.bytes.isEmpty()) << c.what;
        EXPECT_LE(c.bytes.size(), 200 * 1024) << c.what;
        if (!QImageReader::supportedImageFormats().contains(c.format))
            continue; // a reader this Qt lacks refuses it by itself
        {
            QBuffer buffer;
            buffer.setData(c.bytes);
            buffer.open(QIODevice::ReadOnly);
            QImageReader reader(&buffer);
            EXPECT_EQ(reader.format(), QByteArray(c.format)) << c.what;
        }
        // Qt's reader reads the size as declared, or refuses the header by itself
        // (its own limits on a side).
        const QSize header = ImageHeaderSize(c.bytes);
        if (header.isValid() && c.declared.isValid()) {
            EXPECT_EQ(header, c.declared) << c.what;
        }
        EXPECT_FALSE(DecodedPictureSize(c.bytes, QSize(), Qt::KeepAspectRatio).isValid()) << c.what;
        EXPECT_FALSE(DecodedPictureSize(c.bytes, QSize(900, 675), Qt::KeepAspectRatio).isValid()) << c.what;
        TakePeakDecodeRoom();
        TakeJpegWorkDone();
        for (const QSize box : {QSize(100, 100), QSize(900, 675)})
            EXPECT_TRUE(DecodePictureBytes(c.bytes, box, Qt::KeepAspectRatio).isNull()) << c.what;
        EXPECT_TRUE(DecodePictureBytes(c.bytes).isNull()) << c.what;
        const int height = c.declared.isValid() ? c.declared.height() : 65535;
        EXPECT_TRUE(DecodePicturePart(c.bytes, QRect(0, 0, 800, 600)).isNull()) << c.what;
        EXPECT_TRUE(DecodePicturePart(c.bytes, QRect(0, height - 600, 800, 600)).isNull()) << c.what;
        EXPECT_EQ(TakePeakDecodeRoom(), 0) << c.what;
        EXPECT_EQ(TakeJpegWorkDone().visits, 0) << c.what;
        EXPECT_EQ(DecodeRoomInUse(), 0) << c.what;
    }
}

TEST_F(PictureCeiling, PicturesAtTheLongestSideOrJustWithinThePixelsDecode)
{
    // Zero rows of grey: a panorama of the longest side, and a picture of 2^28 pixels
    // (its rows of zeros whole), each at a box and as parts at its top and bottom.
    for (const QSize size : {QSize(65535, 40), QSize(40, 65535), QSize(16384, 16384)}) {
        const QByteArray png = cardtest::ZeroRowsPng(size, 1, 0, true);
        const std::string what = std::to_string(size.width()) + " x " + std::to_string(size.height());
        EXPECT_EQ(DecodedPictureSize(png, QSize(), Qt::KeepAspectRatio), size) << what;
        const QImage shown = DecodePictureBytes(png, QSize(900, 675), Qt::KeepAspectRatio);
        EXPECT_EQ(shown.size(), size.scaled(QSize(900, 675), Qt::KeepAspectRatio).expandedTo(QSize(1, 1))) << what;
        EXPECT_EQ(shown.pixel(0, 0), qRgb(0, 0, 0)) << what;
        const QRect bottom(size.width() - 30, size.height() - 30, 30, 30);
        EXPECT_EQ(DecodePicturePart(png, bottom).size(), QSize(30, 30)) << what;
    }
}

TEST_F(PictureCeiling, FilesCraftedWithinItCostNoMoreThanRealPhotosOfTheirSize)
{
    // Files crafted to cost the most for their bytes just within the ceiling, each
    // asked for at a thumbnail's box, at 900 x 675 and as parts at the top and at the
    // bottom: each takes no more room of the decode budget than the largest phone
    // photo of its coding, progressive, asked for the same way (libjpeg keeps every
    // coefficient of an arithmetic-coded one; of a Huffman-coded one only those the
    // DCT size reads are kept).
    // A JPEG among them does no more work for its blocks and its bytes than a real
    // photo of its coding: a Huffman-coded one visits its blocks no more often than
    // the largest photo does (its other work, decoding coefficients, is what its
    // bytes code, as a real photo's), an arithmetic-coded one costs no more a block
    // visited than a photo of a sensor's noise written by libjpeg with arithmetic
    // coding, progressive, quality 92, and decodes no more coefficients a byte of
    // data than a smooth picture written at quality 50, 4:4:4 (each the costliest of
    // the pictures measured, platform/picturescan.h). A
    // PNG's room is its rows and result; it reads each row once. The benchmark
    // compares their processor time (bench_decoder, BM_WithinTheCeiling).
    const QSize largest(16384, 12288);
    const QByteArray photo = cardtest::SmoothJpeg(largest, true);
    ASSERT_FALSE(photo.isEmpty());
    cardtest::JpegCoding arithmetic;
    arithmetic.arithmetic = true;
    arithmetic.progressive = true;
    arithmetic.quality = 92;
    const QSize noisySize(4000, 3000);
    const QByteArray noisy = cardtest::ContentJpeg(cardtest::SensorContent(noisySize, 12), noisySize, arithmetic);
    ASSERT_FALSE(noisy.isEmpty());
    struct Way {
        QSize box; // or a part
        bool bottom;
        const char* what;
    };
    const Way ways[] = {{{100, 100}, false, "at 100 x 100"},
                        {{900, 675}, false, "at 900 x 675"},
                        {{}, false, "as a part at the top"},
                        {{}, true, "as a part at the bottom"}};
    const auto decode = [](const QByteArray& bytes, QSize declared, const Way& way) {
        return way.box.isValid()
                   ? DecodePictureBytes(bytes, way.box, Qt::KeepAspectRatio)
                   : DecodePicturePart(bytes, QRect(0, way.bottom ? declared.height() - 600 : 0, 800, 600));
    };
    // The work of an arithmetic-coded decode, in the unit of its coding.
    const auto units = [](const JpegWorkDone& work) { return work.visits * kArithmeticVisitWork + work.coefficients; };
    TakeJpegWorkDone();
    ASSERT_FALSE(DecodePictureBytes(noisy, QSize(900, 675), Qt::KeepAspectRatio).isNull());
    const JpegWorkDone noisyWork = TakeJpegWorkDone();
    const double noisyPerVisit = double(units(noisyWork)) / double(noisyWork.visits);
    cardtest::JpegCoding flatCoding;
    flatCoding.arithmetic = true;
    flatCoding.quality = 50;
    flatCoding.hSample = flatCoding.vSample = 1;
    const QSize flatSize(8000, 6000);
    const QByteArray flat = cardtest::ContentJpeg(cardtest::SoftContent(flatSize), flatSize, flatCoding);
    ASSERT_FALSE(flat.isEmpty());
    ASSERT_FALSE(DecodePictureBytes(flat, QSize(900, 675), Qt::KeepAspectRatio).isNull());
    const double flatPerByte = double(TakeJpegWorkDone().coefficients) / double(flat.size());
    std::vector<qint64> photoRoom;
    qint64 photoVisits = 0;
    for (const Way& way : ways) {
        TakePeakDecodeRoom();
        TakeJpegWorkDone();
        ASSERT_FALSE(decode(photo, largest, way).isNull()) << way.what;
        photoRoom.push_back(TakePeakDecodeRoom());
        photoVisits = std::max(photoVisits, TakeJpegWorkDone().visits);
    }
    cardtest::JpegCoding photoArithmetic;
    photoArithmetic.arithmetic = true;
    photoArithmetic.progressive = true;
    const QByteArray arithmeticPhoto = cardtest::ContentJpeg(cardtest::SmoothContent(largest), largest, photoArithmetic);
    ASSERT_FALSE(arithmeticPhoto.isEmpty());
    std::vector<qint64> arithmeticPhotoRoom;
    for (const Way& way : ways) {
        TakePeakDecodeRoom();
        ASSERT_FALSE(decode(arithmeticPhoto, largest, way).isNull()) << way.what;
        arithmeticPhotoRoom.push_back(TakePeakDecodeRoom());
    }
    TakeJpegWorkDone();
    const qint64 photoBlocks = qint64(largest.width()) * largest.height() * 3 / 2 / 64;
    for (const cardtest::CraftedPicture& c : cardtest::CraftedWithinTheCeiling(false)) {
        ASSERT_FALSE(c.bytes.isEmpty()) << c.what;
        ASSERT_TRUE(WithinPictureCeiling(c.declared)) << c.what;
        const bool arithmeticCoded = c.bytes.contains(QByteArray("\xFF\xC9", 2)) ||
                                     c.bytes.contains(QByteArray("\xFF\xCA", 2));
        for (size_t i = 0; i < std::size(ways); ++i) {
            const std::string what = std::string(c.what) + " " + ways[i].what;
            TakePeakDecodeRoom();
            TakeJpegWorkDone();
            const QImage image = decode(c.bytes, c.declared, ways[i]);
            const qint64 room = TakePeakDecodeRoom();
            const JpegWorkDone work = TakeJpegWorkDone();
            EXPECT_LE(room, arithmeticCoded ? arithmeticPhotoRoom[i] : photoRoom[i]) << what;
            if (work.visits == 0)
                continue;
            // Its blocks: a 4:2:0 picture has 1.5 a 64 pixels, grey one, 4:4:4 three.
            if (arithmeticCoded) {
                EXPECT_LE(double(units(work)) / double(work.visits), noisyPerVisit) << what;
                EXPECT_LE(double(work.coefficients) / double(c.bytes.size()), flatPerByte) << what;
            } else {
                const qint64 pixels = qint64(c.declared.width()) * c.declared.height();
                EXPECT_LE(work.visits * photoBlocks, photoVisits * (pixels * 3 / 64)) << what;
            }
        }
    }
}
