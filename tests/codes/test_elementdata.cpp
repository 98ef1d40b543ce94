/*
 * These tests check how code element data, a ";"-separated header ended by "$" and then a payload,
 * is split apart and turned into readable text. SplitCodeElementData gives the header fields and
 * payload. DescribeQrElement picks a heading and per-field labels from the format and kind fields,
 * and GetQrFieldLabel supplies labels per tag and format. DescribeBarcodeElement names the barcode
 * type when the kind field is 1. Text that is not element data is passed through or dropped,
 * depending on the describer.
 */
#include "codes/elementdata.h"

#include <gtest/gtest.h>

namespace {

// Expected header fields and payload for one element-data text.
struct SplitCase {
    QString text;
    QStringList parts;
    QString payload;
};

TEST(SplitCodeElementData, HeaderPartsAndPayload)
{
    // Without any "$", there are no header fields and the whole text is the payload. "TX;1;;;;$"
    // shows that empty fields keep their places and that an empty payload is allowed.
    const SplitCase cases[] = {
        {QStringLiteral("TX;1;0;60;18;$CODE 39"),
         {QStringLiteral("TX"), QStringLiteral("1"), QStringLiteral("0"), QStringLiteral("60"), QStringLiteral("18")},
         QStringLiteral("CODE 39")},
        // The payload keeps every ";" and "$" after the header.
        {QStringLiteral("QR;3;0;0;中;$MECARD:N:a$b;TEL:;;"),
         {QStringLiteral("QR"), QStringLiteral("3"), QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("中")},
         QStringLiteral("MECARD:N:a$b;TEL:;;")},
        {QStringLiteral("no dollar; here"), {}, QStringLiteral("no dollar; here")},
        {QStringLiteral("QR$abc"), {QStringLiteral("QR")}, QStringLiteral("abc")},
        // A payload quoting the whole header loses that copy.
        {QStringLiteral("QR;4;0;0;中;$say QR;4;0;0;中;$ twice"),
         {QStringLiteral("QR"), QStringLiteral("4"), QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("中")},
         QStringLiteral("say  twice")},
        {QStringLiteral("TX;1;;;;$"),
         {QStringLiteral("TX"), QStringLiteral("1"), QString(), QString(), QString()},
         QString()},
    };
    // The text goes into the failure message, because several rows differ only inside the payload.
    for (const SplitCase& c : cases) {
        const CodeElementParts split = SplitCodeElementData(c.text);
        EXPECT_EQ(split.parts, c.parts) << c.text.toStdString();
        EXPECT_EQ(split.payload, c.payload) << c.text.toStdString();
    }
}

struct DescribeCase {
    QString data;
    QString description;
};

// The second header field picks the format: 0 China Mobile, 1 BizCard, 2 MeMory, 3 MeCard, 4 plain
// text. Plain text is printed raw under "内容:". MeMory splits on "\r\n", and the other formats
// split on ";".
TEST(DescribeQrElement, EveryFormat)
{
    // China Mobile payloads start with these two characters. Their third header field picks the
    // kind, such as card, bookmark, text, SMS or mail.
    const QString mobile = QStringLiteral("\x01\x10");
    const DescribeCase cases[] = {
        {QStringLiteral("QR;1;0;0;中;$BIZCARD:X:ab;N:cd;T:经理;C:;A:;B:;F:;M:;E:;;"),
         QStringLiteral("格式:BizCard格式\r\n姓:ab\r\n名:cd\r\n职位:经理\r\n公司:\r\n地址:\r\n"
                        "工作电话:\r\n工作传真:\r\n移动电话:\r\n电子邮件:\r\n\r\n\r\n")},
        {QStringLiteral("QR;4;0;0;小;$line one\r\nline two"),
         QStringLiteral("格式:纯文本内容\r\n内容:\r\nline one\r\nline two")},
        {QStringLiteral("QR;2;0;0;中;$MEMORY:\r\nNAME1:张三\r\nTEL1:1\r\nTEL2:\r\nMAIL1:\r\n"
                        "MAIL2:\r\nADD:\r\n"),
         QStringLiteral("格式:MeMory格式\r\n姓名:张三\r\n电话1:1\r\n电话2:\r\n电子邮件1:\r\n"
                        "电子邮件2:\r\n地址:\r\n\r\n")},
        {QStringLiteral("QR;3;0;0;中;$MECARD:N:abc;TEL:123;TEL:;EMAIL:;EMAIL:;ADR:;URL:a:b;NOTE:;;"),
         QStringLiteral("格式:MeCard格式\r\n姓名:abc\r\n电话:123\r\n电话:\r\n电子邮件:\r\n"
                        "电子邮件:\r\n地址:\r\n网址:a:b\r\n备注:\r\n\r\n\r\n")},
        {QStringLiteral("QR;0;0;0;大;$") + mobile +
             QStringLiteral("CARD:N:李;TIL:;DIV:;COR:;ADR:;ZIP:100;TEL:;FAX:;M:138;EM:;IM:;URL:;;"),
         QStringLiteral("格式:中国移动-移动名片\r\n姓名:李\r\n职位头衔:\r\n部门:\r\n公司名称:\r\n"
                        "地址:\r\n区号:100\r\n电话:\r\n传真:\r\n移动电话号码:138\r\nEmail:\r\n"
                        "即时通讯工具帐号:\r\n网址:\r\n\r\n\r\n")},
        {QStringLiteral("QR;0;1;0;中;$") + mobile + QStringLiteral("BM:SUB:abc;URL:x.y;;"),
         QStringLiteral("格式:中国移动-网址书签\r\n标题:abc\r\n网址:x.y\r\n\r\n\r\n")},
        {QStringLiteral("QR;0;2;0;中;$") + mobile + QStringLiteral("DTXT:SUB:t;TXT:x;;"),
         QStringLiteral("格式:中国移动-文本\r\n标题:t\r\n正文:x\r\n\r\n\r\n")},
        {QStringLiteral("QR;0;3;0;中;$") + mobile + QStringLiteral("SMS:SM:139;TXT:hi;;"),
         QStringLiteral("格式:中国移动-短信\r\n手机号码:139\r\n正文:hi\r\n\r\n\r\n")},
        {QStringLiteral("QR;0;4;0;中;$") + mobile + QStringLiteral("MAIL:TO:a@b;SUB:s;TXT:t;;"),
         QStringLiteral("格式:中国移动-电子邮件\r\n邮件地址:a@b\r\n标题:s\r\n正文:t\r\n\r\n\r\n")},
        // An unknown kind: the two prefix bytes go, no heading.
        {QStringLiteral("QR;0;9;0;中;$") + mobile + QStringLiteral("N:x;;"), QStringLiteral("姓名:x\r\n\r\n\r\n")},
        // A ";" inside a value splits it; the piece without a known tag has no label.
        {QStringLiteral("QR;1;0;0;中;$BIZCARD:X:;N:;T:;C:A;B:x;A:;;"),
         QStringLiteral("格式:BizCard格式\r\n姓:\r\n名:\r\n职位:\r\n公司:A\r\n工作电话:x\r\n"
                        "地址:\r\n\r\n\r\n")},
        {QStringLiteral("QR;1;0;0;中;$BIZCARD:C:A;B;;"), QStringLiteral("格式:BizCard格式\r\n公司:A\r\nB\r\n\r\n\r\n")},
        {QStringLiteral("text without a header"), QStringLiteral("text without a header")},
        {QStringLiteral("QR$abc"), QStringLiteral("abc")},
        {QStringLiteral("QR;7;0;0;中;$raw"), QStringLiteral("raw")},
    };
    // A format number outside 0 to 4, such as 7, or text with no header fields, comes back as the
    // payload alone.
    for (const DescribeCase& c : cases)
        EXPECT_EQ(DescribeQrElement(c.data), c.description) << c.data.toStdString();
}

// The description must not change the string passed in, even though some steps in the describer
// strip prefixes from its payload.
TEST(DescribeQrElement, LeavesTheCallersTextAlone)
{
    const QString data = QStringLiteral("QR;4;0;0;中;$abc");
    QString copy = data;
    DescribeQrElement(copy);
    EXPECT_EQ(copy, data);
}

// The label depends on the tag and the format number together. Tags are matched exactly and
// case-sensitively, plain-text format 4 has no labels, and an unknown or empty tag gives an empty
// string.
TEST(GetQrFieldLabel, SameTagDiffersByFormat)
{
    EXPECT_EQ(GetQrFieldLabel(QStringLiteral("N"), 0), QStringLiteral("姓名:"));
    EXPECT_EQ(GetQrFieldLabel(QStringLiteral("N"), 1), QStringLiteral("名:"));
    EXPECT_EQ(GetQrFieldLabel(QStringLiteral("N"), 3), QStringLiteral("姓名:"));
    EXPECT_EQ(GetQrFieldLabel(QStringLiteral("ZIP"), 0), QStringLiteral("区号:"));
    EXPECT_EQ(GetQrFieldLabel(QStringLiteral("ADD"), 2), QStringLiteral("地址:"));
    EXPECT_TRUE(GetQrFieldLabel(QStringLiteral("N"), 4).isEmpty());
    EXPECT_TRUE(GetQrFieldLabel(QStringLiteral("n"), 0).isEmpty());
    EXPECT_TRUE(GetQrFieldLabel(QStringLiteral("NAME1"), 0).isEmpty());
    EXPECT_TRUE(GetQrFieldLabel(QString(), 1).isEmpty());
}

// Kind 1 adds the Code39 line. Any other kind, or no header fields, gives only the information
// line. A text with no "$", or QR data, gives an empty string. The payload keeps any ";" and "$"
// of its own.
TEST(DescribeBarcodeElement, Texts)
{
    const DescribeCase cases[] = {
        {QStringLiteral("TX;1;0;60;18;$CODE 39"), QStringLiteral("条形码类型:Code39\r\n条形码信息:CODE 39\r\n")},
        {QStringLiteral("TX;1;0;60;18;$中文;$"), QStringLiteral("条形码类型:Code39\r\n条形码信息:中文;$\r\n")},
        {QStringLiteral("TX;2;0;60;18;$X"), QStringLiteral("条形码信息:X\r\n")},
        {QStringLiteral("TX$X"), QStringLiteral("条形码信息:X\r\n")},
        {QStringLiteral("bmp"), QString()},
        {QStringLiteral("QR;4;0;0;中;$x"), QString()},
    };
    for (const DescribeCase& c : cases)
        EXPECT_EQ(DescribeBarcodeElement(c.data), c.description) << c.data.toStdString();
}

} // namespace
