// Progressive JPEGs decoded through a store of only the coefficients the size decoded
// reads, handed to libjpeg as one sequential scan: every pixel as libjpeg's own decode
// of the progressive picture at the same scale, whole, in bands and as parts, and the
// room the decoder counts for it against what the process really holds.
#include <QImage>
#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/decodebudget.h"
#include "platform/jpegreduced.h"
#include "platform/jpegrows.h"
#include "platform/picturedecoder.h"
#include "platform/picturescan.h"
#include "platform/sanitizer.h"
#include "../../bench/residentmemory.h"
#include "../document/cardpictures.h"
#include "libjpegreference.h"
#include "smoothphotos.h"
#include "testsupport.h"

namespace {

using cardtest::JpegCoding;
using cardtest::JpegWriteError;
using cardtest::JpegWriteFailed;

// libjpeg's output as it hands it over: R G B, grey, or C M Y K as stored.
struct Raw {
    int width = 0, height = 0, components = 0;
    std::vector<unsigned char> pixels;
};

void Quiet(j_common_ptr, int) {}

// libjpeg's decode at eighths of the size (accurate DCT, smooth upsampling), of the
// bytes themselves or, with reduced, of the sequential frame made from them, its
// store holding bandRows rows of MCUs at once. C style around libjpeg's jump.
bool DecodeRawC(jpeg_decompress_struct* info, JpegWriteError* error, const QByteArray* bytes, ReducedJpeg* reduced,
                int eighths, int bandRows, Raw* raw)
{
    info->err = jpeg_std_error(&error->mgr);
    error->mgr.error_exit = JpegWriteFailed;
    error->mgr.emit_message = Quiet;
    if (setjmp(error->jump))
        return false;
    jpeg_create_decompress(info);
    jpeg_mem_src(info, reinterpret_cast<const unsigned char*>(bytes->constData()),
                 static_cast<unsigned long>(bytes->size()));
    jpeg_read_header(info, TRUE);
    info->scale_num = unsigned(eighths);
    info->scale_denom = 8;
    if (reduced) {
        jpeg_calc_output_dimensions(info);
        for (int c = 0; c < info->num_components; ++c)
            reduced->KeepFor(c, info->comp_info[c].DCT_scaled_size);
        reduced->Plan(0, reduced->McuRows(), bandRows);
        jpeg_abort_decompress(info);
        info->src = reduced->Source();
        jpeg_read_header(info, TRUE);
        info->scale_num = unsigned(eighths);
        info->scale_denom = 8;
    }
    info->dct_method = JDCT_ISLOW;
    info->do_fancy_upsampling = TRUE;
    jpeg_start_decompress(info);
    if (reduced)
        reduced->GiveMcus(info);
    raw->width = int(info->output_width);
    raw->height = int(info->output_height);
    raw->components = info->output_components;
    raw->pixels.resize(size_t(raw->width) * size_t(raw->height) * size_t(raw->components));
    while (info->output_scanline < info->output_height) {
        JSAMPROW rows[1] = {raw->pixels.data() + size_t(info->output_scanline) * size_t(raw->width) *
                                                     size_t(raw->components)};
        jpeg_read_scanlines(info, rows, 1);
    }
    jpeg_finish_decompress(info);
    return true;
}

Raw DecodeRaw(const QByteArray& bytes, ReducedJpeg* reduced, int eighths, int bandRows)
{
    jpeg_decompress_struct info{};
    JpegWriteError error{};
    Raw raw;
    if (!DecodeRawC(&info, &error, &bytes, reduced, eighths, bandRows, &raw))
        raw = Raw();
    jpeg_destroy_decompress(&info);
    return raw;
}

// The first place two decodes differ, as text ("" when they are the same).
std::string FirstDifference(const Raw& a, const Raw& b)
{
    if (a.width != b.width || a.height != b.height || a.components != b.components)
        return "sizes differ";
    for (size_t i = 0; i < a.pixels.size(); ++i)
        if (a.pixels[i] != b.pixels[i]) {
            const size_t pixel = i / size_t(a.components);
            return "pixel (" + std::to_string(pixel % size_t(a.width)) + ", " +
                   std::to_string(pixel / size_t(a.width)) + ") channel " + std::to_string(i % size_t(a.components)) +
                   ": " + std::to_string(a.pixels[i]) + " against " + std::to_string(b.pixels[i]);
        }
    return "";
}

jpeg_scan_info Scan(std::initializer_list<int> components, int ss, int se, int ah, int al)
{
    jpeg_scan_info scan{};
    scan.comps_in_scan = int(components.size());
    int i = 0;
    for (const int c : components)
        scan.component_index[i++] = c;
    scan.Ss = ss;
    scan.Se = se;
    scan.Ah = ah;
    scan.Al = al;
    return scan;
}

// Successive approximation down from bit 3 of every AC band, the DC in three steps.
const std::vector<jpeg_scan_info> kDeepApproximation = {
    Scan({0, 1, 2}, 0, 0, 0, 2), Scan({0}, 1, 63, 0, 3), Scan({1}, 1, 63, 0, 3), Scan({2}, 1, 63, 0, 3),
    Scan({0, 1, 2}, 0, 0, 2, 1), Scan({0}, 1, 63, 3, 2), Scan({1}, 1, 63, 3, 2), Scan({2}, 1, 63, 3, 2),
    Scan({0}, 1, 63, 2, 1),      Scan({1}, 1, 63, 2, 1), Scan({2}, 1, 63, 2, 1), Scan({0, 1, 2}, 0, 0, 1, 0),
    Scan({0}, 1, 63, 1, 0),      Scan({1}, 1, 63, 1, 0), Scan({2}, 1, 63, 1, 0),
};

// Spectral selection alone: each component's DC in a scan of its own, the AC in
// three bands.
const std::vector<jpeg_scan_info> kSpectralOnly = {
    Scan({0}, 0, 0, 0, 0),  Scan({1}, 0, 0, 0, 0),   Scan({2}, 0, 0, 0, 0),   Scan({0}, 1, 2, 0, 0),
    Scan({0}, 3, 9, 0, 0),  Scan({0}, 10, 63, 0, 0), Scan({1}, 1, 63, 0, 0), Scan({2}, 1, 5, 0, 0),
    Scan({2}, 6, 63, 0, 0),
};

struct Shape {
    const char* what;
    QSize size;
    JpegCoding coding;
};

JpegCoding Coding(int quality, int components, int h, int v, unsigned restart = 0, bool ycck = false,
                  const std::vector<jpeg_scan_info>* scans = nullptr)
{
    JpegCoding coding;
    coding.progressive = true;
    coding.quality = quality;
    coding.components = components;
    coding.hSample = h;
    coding.vSample = v;
    coding.restartInterval = restart;
    coding.ycck = ycck;
    coding.scans = scans;
    return coding;
}

const Shape kShapes[] = {
    {"4:4:4, quality 92", {203, 157}, Coding(92, 3, 1, 1)},
    {"4:2:2, quality 75", {203, 157}, Coding(75, 3, 2, 1)},
    {"4:2:0, quality 75", {203, 157}, Coding(75, 3, 2, 2)},
    {"4:4:0, quality 85", {131, 117}, Coding(85, 3, 1, 2)},
    {"4:1:1, quality 85", {131, 67}, Coding(85, 3, 4, 1)},
    {"grey, quality 80", {131, 97}, Coding(80, 1, 1, 1)},
    {"CMYK with Adobe's marker, quality 80", {97, 75}, Coding(80, 4, 1, 1)},
    {"YCCK with Adobe's marker, quality 80", {97, 75}, Coding(80, 4, 1, 1, 0, true)},
    {"4:2:0, quality 100", {77, 53}, Coding(100, 3, 2, 2)},
    {"4:2:0, quality 30", {77, 53}, Coding(30, 3, 2, 2)},
    {"4:2:0, a restart every 5 MCUs", {211, 149}, Coding(85, 3, 2, 2, 5)},
    {"4:4:4, a restart every MCU", {61, 45}, Coding(85, 3, 1, 1, 1)},
    {"grey, a restart every 7 MCUs", {95, 63}, Coding(85, 1, 1, 1, 7)},
    {"4:2:0, successive approximation from bit 3", {150, 110}, Coding(90, 3, 2, 2, 0, false, &kDeepApproximation)},
    {"4:4:4, spectral selection alone", {150, 110}, Coding(90, 3, 1, 1, 0, false, &kSpectralOnly)},
    {"4:2:0, 1 x 1", {1, 1}, Coding(75, 3, 2, 2)},
    {"4:2:0, 17 x 3", {17, 3}, Coding(75, 3, 2, 2)},
    {"4:2:2, 3 x 29", {3, 29}, Coding(75, 3, 2, 1)},
};

QByteArray ShapeJpeg(const Shape& shape)
{
    return cardtest::ContentJpeg(cardtest::SensorContent(shape.size, 8), shape.size, shape.coding);
}

class ReducedProgressive : public ::testing::TestWithParam<Shape> {};

TEST_P(ReducedProgressive, EveryScaleAndBandDecodesAsLibjpegDecodesThePicture)
{
    const Shape& shape = GetParam();
    const QByteArray bytes = ShapeJpeg(shape);
    ASSERT_FALSE(bytes.isEmpty()) << shape.what;
    const PictureScan scan = ScanPictureStructure(bytes, "jpeg");
    ASSERT_TRUE(scan.sound) << shape.what;
    for (int eighths = 1; eighths <= 8; ++eighths) {
        const Raw libjpeg = DecodeRaw(bytes, nullptr, eighths, 0);
        ASSERT_GT(libjpeg.width, 0) << shape.what;
        // The whole picture's rows of MCUs in one band, and bands of one and of three.
        for (const int band : {1 << 20, 1, 3}) {
            ReducedJpeg reduced(bytes, scan.jpegCost.allowed);
            ASSERT_TRUE(reduced.Valid()) << shape.what;
            const Raw ours = DecodeRaw(bytes, &reduced, eighths, band);
            EXPECT_FALSE(reduced.Failed()) << shape.what;
            EXPECT_EQ(FirstDifference(ours, libjpeg), "")
                << shape.what << ", at " << eighths << " eighths, bands of " << band << " rows of MCUs";
        }
    }
}

TEST_P(ReducedProgressive, TheDecoderGivesLibjpegsPixelsWholeAsPartsAndAtABox)
{
    const Shape& shape = GetParam();
    const QByteArray bytes = ShapeJpeg(shape);
    const QSize own = shape.size;
    const QRect whole(QPoint(0, 0), own);
    EXPECT_EQ(cardtest::CompareChannels(DecodePictureBytes(bytes, own, Qt::KeepAspectRatio),
                                        cardtest::WholeDecodePart(bytes, whole))
                  .largest,
              0)
        << shape.what;
    // Parts at the picture's own size: inside, on its last rows and columns, one row.
    const QRect parts[] = {
        QRect(own.width() / 3, own.height() / 3, std::max(1, own.width() / 3), std::max(1, own.height() / 4)),
        QRect(own.width() / 2, own.height() / 2, own.width() - own.width() / 2, own.height() - own.height() / 2),
        QRect(0, own.height() - 1, own.width(), 1),
    };
    for (const QRect& part : parts) {
        const QImage ours = DecodePicturePart(bytes, part);
        ASSERT_EQ(ours.size(), part.size()) << shape.what;
        EXPECT_EQ(cardtest::CompareChannels(ours, cardtest::WholeDecodePart(bytes, part)).largest, 0)
            << shape.what << ", part at " << part.x() << ", " << part.y() << " of " << part.width() << " x "
            << part.height();
    }
    // At a box, within a level of libjpeg's decode at the scale the box takes,
    // averaged to it.
    const QSize box(std::max(1, own.width() / 5), std::max(1, own.height() / 5));
    JpegRows rows(bytes, ScanPictureStructure(bytes, "jpeg").jpegCost);
    const QSize decoded = rows.DecodedAt(box);
    int eighths = 8;
    while (eighths > 1 && (own.width() * (eighths - 1) + 7) / 8 >= decoded.width() &&
           (own.height() * (eighths - 1) + 7) / 8 >= decoded.height())
        --eighths;
    const std::vector<QImage> reference = cardtest::WholeDecodeAveraged(bytes, {box}, eighths);
    ASSERT_EQ(reference.size(), 1u) << shape.what;
    const QImage ours = DecodePictureBytes(bytes, box, Qt::IgnoreAspectRatio);
    ASSERT_EQ(ours.size(), box) << shape.what;
    EXPECT_LE(cardtest::CompareChannels(ours, reference[0]).largest, 1) << shape.what;
}

INSTANTIATE_TEST_SUITE_P(Shapes, ReducedProgressive, ::testing::ValuesIn(kShapes));

TEST(ReducedProgressiveDamage, DamagedScansDecodeToTheirSizeOrNotAtAllReadingOnlyTheirBytes)
{
    // Every byte of a small progressive picture's scans and tables in turn set to a
    // value that breaks it (a marker's first byte, zero, all ones but one bit) or cut
    // there: each decodes at a box and as a part to its size, or not at all, and
    // (in the sanitizer's build) reads and writes nothing past what it holds.
    const Shape& shape = kShapes[10]; // 4:2:0 with restart markers
    const QByteArray bytes = ShapeJpeg(shape);
    ASSERT_FALSE(bytes.isEmpty());
    const QSize box(40, 30);
    const QRect part(20, 40, 60, 50);
    int decoded = 0;
    for (qsizetype at = 2; at < bytes.size(); at += 13) {
        for (const int value : {0xFF, 0x00, 0xFE, -1}) {
            QByteArray damaged = bytes;
            if (value < 0)
                damaged.truncate(at);
            else
                damaged[at] = char(value);
            const QImage atBox = DecodePictureBytes(damaged, box, Qt::IgnoreAspectRatio);
            EXPECT_TRUE(atBox.isNull() || atBox.size() == box) << "byte " << at << " set to " << value;
            const QImage atPart = DecodePicturePart(damaged, part);
            EXPECT_TRUE(atPart.isNull() || atPart.size() == part.size()) << "byte " << at << " set to " << value;
            decoded += atBox.isNull() ? 0 : 1;
        }
    }
    // Damage within the data of a scan leaves a picture.
    EXPECT_GT(decoded, 0);
}

TEST(ReducedProgressiveRoom, WhatTheBudgetCountsIsWhatTheDecodeHolds)
{
    // Progressive photos of 4:4:4, 4:2:2 and CMYK whose every coefficient libjpeg would
    // keep in 30 to 61 MB, decoded at boxes of each scale and as a part. What the
    // process's resident set rises by stays within what the budget counted, and that
    // is far below libjpeg's coefficients where the scale reads few of them.
    const QSize size(3200, 2400);
    const qint64 blocks444 = qint64(3200 / 8) * (2400 / 8);
    struct Photo {
        const char* what;
        JpegCoding coding;
        qint64 blocks; // of every component
    } const photos[] = {
        {"4:4:4", Coding(90, 3, 1, 1), 3 * blocks444},
        {"4:2:2", Coding(90, 3, 2, 1), 2 * blocks444},
        {"CMYK with Adobe's marker", Coding(90, 4, 1, 1), 4 * blocks444},
    };
    for (const Photo& photo : photos) {
        const QByteArray bytes = cardtest::ContentJpeg(cardtest::SensorContent(size, 6), size, photo.coding);
        ASSERT_FALSE(bytes.isEmpty()) << photo.what;
        const qint64 coefficients = photo.blocks * 128;
        struct Case {
            QSize box; // or, when empty, the part
            QRect part;
            qint64 mostCounted; // bytes
        } const cases[] = {
            {{100, 75}, {}, coefficients / 8}, // 1/8: the DC alone
            {{200, 150}, {}, coefficients / 2}, // 1/4
            {{900, 675}, {}, coefficients + (qint64(16) << 20)}, // every coefficient
            {{}, QRect(1000, 1200, 800, 160), coefficients / 2}, // the rows of the part
        };
        for (const Case& c : cases) {
            ResetPeakMemory();
            const double before = StatusMegabytes("VmRSS");
            TakePeakDecodeRoom();
            const QImage image = c.box.isValid() ? DecodePictureBytes(bytes, c.box, Qt::KeepAspectRatio)
                                                 : DecodePicturePart(bytes, c.part);
            const double risen = StatusMegabytes("VmHWM") - before;
            const qint64 counted = TakePeakDecodeRoom() * 4;
            EXPECT_FALSE(image.isNull()) << photo.what << ", " << c.box.width() << " x " << c.box.height();
            EXPECT_LE(counted, c.mostCounted) << photo.what << ", " << c.box.width() << " x " << c.box.height();
#ifndef CARD_ADDRESS_SANITIZER
            // The sanitizer's own shadow and quarantine are no part of the decode.
            EXPECT_LE(risen, double(counted) / (1 << 20) + 4)
                << photo.what << ", " << c.box.width() << " x " << c.box.height();
#else
            Q_UNUSED(risen);
#endif
        }
    }
}

} // namespace
