/*
 * Checks the QR payload builders against literal expected strings. BuildQrPayload is tried for
 * every format and kind, including missing texts, an unknown kind and an unknown format.
 * QrFormatFields is checked for the dialog boxes it lists, and JoinTaggedFields for its separator
 * rule.
 */
#include "codes/qrpayload.h"

#include <gtest/gtest.h>

namespace {

// One table row: the format and kind chosen, the texts typed into the boxes in order, and the
// exact payload expected.
struct PayloadCase {
    int format;
    int kind;
    QStringList texts;
    QString payload;
};

TEST(BuildQrPayload, EveryFormatAndKind)
{
    // Two control characters, 0x01 then 0x10, that every China Mobile payload starts with before
    // its tagged fields.
    const QString mobile = QStringLiteral("\x01\x10");
    // Fewer texts than fields leave the remaining tags with empty values, as the card case with
    // only a name shows. China Mobile with kind 7 yields the prefix alone, and format 9 yields an
    // empty string.
    const PayloadCase cases[] = {
        {kQrChinaMobile,
         kChinaMobileBookmark,
         {QStringLiteral("abc"), QStringLiteral("x.y")},
         mobile + QStringLiteral("BM:SUB:abc;URL:x.y;;")},
        {kQrChinaMobile,
         kChinaMobileCard,
         {QStringLiteral("张三")},
         mobile + QStringLiteral("CARD:N:张三;TIL:;DIV:;COR:;ADR:;ZIP:;TEL:;FAX:;M:;EM:;IM:;URL:;;")},
        {kQrChinaMobile, kChinaMobileText, {}, mobile + QStringLiteral("DTXT:SUB:;TXT:;;")},
        {kQrChinaMobile,
         kChinaMobileSms,
         {QStringLiteral("139"), QStringLiteral("hi")},
         mobile + QStringLiteral("SMS:SM:139;TXT:hi;;")},
        {kQrChinaMobile, kChinaMobileMail, {}, mobile + QStringLiteral("MAIL:TO:;SUB:;TXT:;;")},
        {kQrBizCard, 3, {}, QStringLiteral("BIZCARD:X:;N:;T:;C:;A:;B:;F:;M:;E:;;")},
        {kQrMeMory, 0, {}, QStringLiteral("MEMORY:\r\nNAME1:\r\nTEL1:\r\nTEL2:\r\nMAIL1:\r\nMAIL2:\r\nADD:\r\n")},
        {kQrMeCard, 0, {}, QStringLiteral("MECARD:N:;TEL:;TEL:;EMAIL:;EMAIL:;ADR:;URL:;NOTE:;;")},
        // Nothing is escaped: a ";" typed in the note stays as typed.
        {kQrMeCard,
         0,
         {QStringLiteral("n"), QStringLiteral("1"), QStringLiteral("2"), QString(), QString(), QString(), QString(),
          QStringLiteral("a;b")},
         QStringLiteral("MECARD:N:n;TEL:1;TEL:2;EMAIL:;EMAIL:;ADR:;URL:;NOTE:a;b;;")},
        {kQrPlainText, 0, {QStringLiteral("line one\r\nline two")}, QStringLiteral("line one\r\nline two")},
        {kQrPlainText, 0, {}, QString()},
        {kQrChinaMobile, 7, {QStringLiteral("x")}, mobile},
        {9, 0, {QStringLiteral("x")}, QString()},
    };
    // The failure message names the format and kind, since several rows share a format.
    for (const PayloadCase& c : cases)
        EXPECT_EQ(BuildQrPayload(c.format, c.kind, c.texts), c.payload) << c.format << "/" << c.kind;
}

TEST(BuildQrPayload, ChinaMobilePrefixBytes)
{
    const QString payload = BuildQrPayload(kQrChinaMobile, kChinaMobileBookmark, {});
    ASSERT_GE(payload.size(), 2);
    EXPECT_EQ(payload.at(0).unicode(), 0x01);
    EXPECT_EQ(payload.at(1).unicode(), 0x10);
}

TEST(QrFormatFields, DialogBoxesInPayloadOrder)
{
    const QList<QrField> mecard = QrFormatFields(kQrMeCard, 0);
    ASSERT_EQ(mecard.size(), 8);
    // MeCard repeats the TEL: tag for two boxes, which are told apart only by box name.
    EXPECT_EQ(mecard.at(1).tag, QStringLiteral("TEL:"));
    EXPECT_EQ(mecard.at(2).tag, QStringLiteral("TEL:"));
    EXPECT_EQ(mecard.at(2).boxName, QStringLiteral("Mecard_电话2_编辑框"));
    const QList<QrField> mail = QrFormatFields(kQrChinaMobile, kChinaMobileMail);
    ASSERT_EQ(mail.size(), 3);
    EXPECT_EQ(mail.at(0).boxName, QStringLiteral("邮箱_邮箱地址_编辑框"));
    EXPECT_EQ(mail.at(0).caption, QStringLiteral("邮箱地址"));
    EXPECT_TRUE(QrFormatFields(kQrPlainText, 0).isEmpty());
}

TEST(JoinTaggedFields, EmptySeparatorMeansSemicolon)
{
    const QList<QrTaggedField> fields{{QStringLiteral("A:"), QStringLiteral("1")}, {QStringLiteral("B:"), QString()}};
    // The separator follows every field, the last included. An empty list gives an empty string
    // whatever the separator.
    EXPECT_EQ(JoinTaggedFields(fields, QString()), QStringLiteral("A:1;B:;"));
    EXPECT_EQ(JoinTaggedFields(fields, QStringLiteral("\r\n")), QStringLiteral("A:1\r\nB:\r\n"));
    EXPECT_EQ(JoinTaggedFields({}, QStringLiteral(";")), QString());
}

} // namespace
