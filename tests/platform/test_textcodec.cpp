#include <gtest/gtest.h>

#include "platform/textcodec.h"

TEST(TextCodec, CountsGb18030Bytes)
{
    struct Case {
        const char16_t* text;
        int bytes;
    };
    const Case cases[] = {{u"", 0}, {u"ab", 2}, {u"中文", 4}, {u"ab中文", 6}, {u"名片;[x]", 8}};
    for (const Case& c : cases)
        EXPECT_EQ(GbLength(QString::fromUtf16(c.text)), c.bytes) << QString::fromUtf16(c.text).toStdString();
}

TEST(TextCodec, GbkCharactersHaveTheirGbkBytes)
{
    EXPECT_EQ(ToGb(QStringLiteral("中文")), QByteArray("\xD6\xD0\xCE\xC4"));
    EXPECT_EQ(FromGb(QByteArray("\xC3\xFB\xC6\xAC")), QStringLiteral("名片"));
}

TEST(TextCodec, CharactersOutsideGbkSurviveARoundTrip)
{
    // U+20BB7 (outside the BMP) and the euro sign are not in GBK but are in GB18030.
    const QString text = QString::fromUtf8("\xF0\xA0\xAE\xB7 \xE2\x82\xAC 𝄞 名片");
    const QByteArray bytes = ToGb(text);
    EXPECT_EQ(FromGb(bytes), text);
    EXPECT_FALSE(bytes.contains('?'));
}

TEST(TextCodec, UpperCasesAsciiLettersOnly)
{
    // The trail byte of 中 (0xD0) and of many characters lies in a..z; upper-casing
    // works on characters, so Chinese text is never altered.
    EXPECT_EQ(AsciiUpper(QStringLiteral("abc中文xyzé")), QStringLiteral("ABC中文XYZé"));
}
