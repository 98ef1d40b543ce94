// Every arithmetic-coded picture libjpeg's writer makes decodes at every box and as
// a part, as libjpeg's own decode has it: night, smooth, photo and document content,
// quality 50, 75 and 92, 4:2:0, 4:2:2 and 4:4:4, baseline and progressive, of 12, 48
// and 108 M pixels. The outcome is the picture's, never the box's: each is drawn at a
// thumbnail's box, at 900 x 675 and as a part at its bottom. Each content is made
// once for its size and written in every coding of its rows; each size and content
// is a test of its own, so that the table runs in parallel.
#include <QImage>
#include <algorithm>
#include <memory>
#include <vector>

#include "../document/cardpictures.h"
#include "libjpegreference.h"
#include "platform/jpegrows.h"
#include "platform/picturedecoder.h"
#include "smoothphotos.h"
#include "testsupport.h"

namespace {

enum class Content { Night, Smooth, Photo, Document };

const char* Name(Content content)
{
    switch (content) {
        case Content::Night: return "night";
        case Content::Smooth: return "smooth";
        case Content::Photo: return "photo";
        case Content::Document: return "document";
    }
    return "";
}

// The content's rows made once, R G B, so that every coding writes the same picture.
class MadeContent {
public:
    MadeContent(Content content, QSize size) : width_(size.width()), rgb_(size_t(size.width()) * 3 * size_t(size.height()))
    {
        const auto make = [&](const auto& rows) {
            for (int y = 0; y < size.height(); ++y)
                rows.Row(y, rgb_.data() + size_t(y) * size_t(width_) * 3);
        };
        switch (content) {
            case Content::Night: make(cardtest::DarkContent(size)); break;
            case Content::Smooth: make(cardtest::SoftContent(size)); break;
            case Content::Photo: make(cardtest::SensorContent(size, 12)); break;
            case Content::Document: make(cardtest::PaperContent(size)); break;
        }
    }
    void Row(int y, unsigned char* out) const
    {
        std::copy_n(rgb_.data() + size_t(y) * size_t(width_) * 3, size_t(width_) * 3, out);
    }

private:
    int width_;
    std::vector<unsigned char> rgb_;
};

// The DCT size (eighths) the decoder takes for a box: the fewest whose sides hold
// four times the box's (platform/jpegrows.cpp).
int EighthsFor(QSize own, QSize at)
{
    for (int eighths = 1; eighths < 8; ++eighths)
        if ((own.width() * eighths + 7) / 8 >= 4 * at.width() && (own.height() * eighths + 7) / 8 >= 4 * at.height())
            return eighths;
    return 8;
}

struct Coding {
    int quality;
    int h, v; // the luminance's sampling: 2 x 2 is 4:2:0, 2 x 1 4:2:2, 1 x 1 4:4:4
    bool progressive;
};

// Every coding of the table, or (the largest size) those that cost the most:
// progressive, the colour at full size or 4:2:0, at the lowest and highest quality.
std::vector<Coding> Codings(bool every)
{
    std::vector<Coding> codings;
    for (const int quality : {50, 75, 92})
        for (const auto& [h, v] : {std::pair{2, 2}, std::pair{2, 1}, std::pair{1, 1}})
            for (const bool progressive : {false, true})
                if (every || (progressive && quality != 75 && h == v))
                    codings.push_back({quality, h, v, progressive});
    return codings;
}

struct Row {
    Content content;
    QSize size;
};

// Failures name the row.
[[maybe_unused]] void PrintTo(const Row& row, std::ostream* out)
{
    *out << Name(row.content) << " " << row.size.width() << " x " << row.size.height();
}

class ArithmeticCodedTable : public ::testing::TestWithParam<Row> {
protected:
    void SetUp() override { ResetProgramState(); }
};

} // namespace

TEST_P(ArithmeticCodedTable, EveryCodingDecodesAtEveryBoxAndAsAPartAsLibjpegDecodesIt)
{
    const Row row = GetParam();
    const MadeContent content(row.content, row.size);
    const QSize boxes[] = {{100, 100}, {900, 675}};
    // A part at the bottom right, across a block's edge: every row above it decoded.
    const QRect part(row.size.width() - 301, row.size.height() - 203, 230, 170);
    for (const Coding& c : Codings(row.size.width() < 12000)) {
        cardtest::JpegCoding coding;
        coding.arithmetic = true;
        coding.quality = c.quality;
        coding.hSample = c.h;
        coding.vSample = c.v;
        coding.progressive = c.progressive;
        const QByteArray bytes = cardtest::ContentJpeg(content, row.size, coding);
        const std::string what = std::string(Name(row.content)) + " " + std::to_string(row.size.width()) + " x " +
                                 std::to_string(row.size.height()) + ", quality " + std::to_string(c.quality) + ", " +
                                 (c.h == 1 ? "4:4:4" : c.v == 1 ? "4:2:2" : "4:2:0") +
                                 (c.progressive ? ", progressive" : ", baseline") + ", " +
                                 std::to_string(bytes.size() / 1024) + " KB";
        ASSERT_FALSE(bytes.isEmpty()) << what;
        for (const QSize box : boxes) {
            const QSize at = row.size.scaled(box, Qt::KeepAspectRatio);
            const std::vector<QImage> reference =
                cardtest::WholeDecodeAveraged(bytes, {at}, EighthsFor(row.size, at));
            ASSERT_EQ(reference.size(), 1u) << what;
            TakeJpegWorkDone();
            const QImage decoded = DecodePictureBytes(bytes, box, Qt::KeepAspectRatio);
            const JpegWorkDone work = TakeJpegWorkDone();
            std::printf("%s at %d x %d: %s, visits %lld, coefficients %lld\n", what.c_str(), box.width(), box.height(),
                        decoded.isNull() ? "refused" : "drawn", work.visits, work.coefficients);
            EXPECT_EQ(decoded.size(), at) << what << " at " << box.width() << " x " << box.height();
            if (decoded.size() != at)
                continue;
            EXPECT_LE(cardtest::CompareChannels(decoded, reference[0]).largest, 1)
                << what << " at " << box.width() << " x " << box.height();
        }
        const QImage decodedPart = DecodePicturePart(bytes, part);
        EXPECT_EQ(decodedPart.size(), part.size()) << what << " as a part";
        EXPECT_EQ(decodedPart, cardtest::WholeDecodePart(bytes, part)) << what << " as a part";
    }
}

// 12 M pixels in every coding; 48 M pixels in every coding; 108 M pixels in the
// costliest codings (progressive, 4:4:4 and 4:2:0, quality 50 and 92).
INSTANTIATE_TEST_SUITE_P(TwelveMegapixels, ArithmeticCodedTable,
                         ::testing::Values(Row{Content::Night, {4000, 3000}}, Row{Content::Smooth, {4000, 3000}},
                                           Row{Content::Photo, {4000, 3000}}, Row{Content::Document, {4000, 3000}}));
INSTANTIATE_TEST_SUITE_P(FortyEightMegapixels, ArithmeticCodedTable,
                         ::testing::Values(Row{Content::Night, {8000, 6000}}, Row{Content::Smooth, {8000, 6000}},
                                           Row{Content::Photo, {8000, 6000}}, Row{Content::Document, {8000, 6000}}));
INSTANTIATE_TEST_SUITE_P(HundredAndEightMegapixels, ArithmeticCodedTable,
                         ::testing::Values(Row{Content::Night, {12000, 9000}}, Row{Content::Smooth, {12000, 9000}},
                                           Row{Content::Photo, {12000, 9000}}, Row{Content::Document, {12000, 9000}}));
