// Every arithmetic-coded picture libjpeg's writer makes decodes at every box and as
// a part, as libjpeg's own decode has it: night, smooth, photo and document content,
// quality 50, 75 and 92, 4:2:0, 4:2:2 and 4:4:4, baseline and progressive, of 12, 48
// and 108 M pixels (at the larger sizes, of the photo and of 108 M pixels, the
// costliest codings). The outcome is the picture's, never the box's: each is drawn at a
// thumbnail's box, at 900 x 675 and as a part at its bottom. Each content is made
// once for its size and written in every coding of its rows; each size and content
// is a test of its own, so that the table runs in parallel.
#include <QImage>
#include <algorithm>
#include <initializer_list>
#include <memory>
#include <vector>

#include "../document/cardpictures.h"
#include "libjpegreference.h"
#include "platform/jpegrows.h"
#include "platform/picturedecoder.h"
#include "platform/sanitizer.h"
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

// The codings of a row of the table, baseline or progressive: every one at 12 M
// pixels, and at 48 M pixels but for the photo; else those that cost the most, the
// colour at full size or 4:2:0, at the lowest and highest quality (the photo of 108 M
// pixels at the highest alone). A photo of a sensor's noise takes several times as
// long to write and decode as the other contents, and the rows left out of it are
// written for the other contents at every size.
std::vector<Coding> Codings(Content content, QSize size, bool progressive)
{
    const bool every = size.width() < 8000 || (size.width() < 12000 && content != Content::Photo);
    const bool lowest = size.width() < 12000 || content != Content::Photo;
    std::vector<Coding> codings;
    for (const int quality : {50, 75, 92})
        for (const auto& [h, v] : {std::pair{2, 2}, std::pair{2, 1}, std::pair{1, 1}})
            if (every || (h == v && (quality == 92 || (quality == 50 && lowest))))
                codings.push_back({quality, h, v, progressive});
    return codings;
}

struct Row {
    Content content;
    QSize size;
    bool progressive;
};

// Failures name the row.
[[maybe_unused]] void PrintTo(const Row& row, std::ostream* out)
{
    *out << Name(row.content) << " " << row.size.width() << " x " << row.size.height()
         << (row.progressive ? " progressive" : " baseline");
}

// Each content of a size, baseline and progressive.
std::vector<Row> RowsOf(QSize size, std::initializer_list<bool> progressive)
{
    std::vector<Row> rows;
    for (const Content content : {Content::Night, Content::Smooth, Content::Photo, Content::Document})
        for (const bool p : progressive)
            rows.push_back({content, size, p});
    return rows;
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
    for (const Coding& c : Codings(row.content, row.size, row.progressive)) {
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

// 12 M pixels in every coding, 48 M pixels in every coding (the photo in the
// costliest), 108 M pixels progressive in the costliest codings.
INSTANTIATE_TEST_SUITE_P(TwelveMegapixels, ArithmeticCodedTable, ::testing::ValuesIn(RowsOf({4000, 3000}, {false, true})));
INSTANTIATE_TEST_SUITE_P(FortyEightMegapixels, ArithmeticCodedTable,
                         ::testing::ValuesIn(RowsOf({8000, 6000}, {false, true})));
// The rows of 108 M pixels run in the plain build only: under the address sanitizer
// (whose checks of the content made and the decoder's own code take several times
// as long) they would add minutes to the suite; the rows of 12 and 48 M pixels there
// run the same code.
#ifndef CARD_ADDRESS_SANITIZER
INSTANTIATE_TEST_SUITE_P(HundredAndEightMegapixels, ArithmeticCodedTable,
                         ::testing::ValuesIn(RowsOf({12000, 9000}, {true})));
#endif
