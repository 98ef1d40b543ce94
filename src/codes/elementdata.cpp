/*
 * Takes code element data apart and turns it into readable text for the property panels.
 * SplitCodeElementData cuts the header off at the first "$" and splits it into parts, leaving the
 * rest as the payload. DescribeQrElement reads the format part and picks a member separator, a
 * prefix length to strip from the first member and a heading. It then prints one line per payload
 * member, with the member's label taken from the format's tag table. DescribeBarcodeElement adds a
 * symbology line for symbology "1" before the data line. Any format it does not know, and any text
 * with too few header parts, falls back to the bare payload.
 */
#include "codes/elementdata.h"

#include <array>

#include "document/element.h"

CodeElementParts SplitCodeElementData(const QString& text)
{
    CodeElementParts result;
    // Only the first "$" ends the header; a later "$" belongs to the payload.
    const qsizetype dollar = text.indexOf(u'$');
    if (dollar < 0) {
        result.payload = text;
        return result;
    }
    const QString header = text.left(dollar + 1);
    result.payload = text;
    result.payload.remove(header, Qt::CaseSensitive);
    // Example: "TX;1;0;40;15;$A1" gives the parts TX, 1, 0, 40 and 15, and the payload "A1". A
    // text that starts with "$" splits into one empty part, which is then removed, so it has no
    // parts.
    result.parts = header.chopped(1).split(u';', Qt::KeepEmptyParts);
    // The header ends in ";$": the ";" closes the last part and opens no new one.
    if (result.parts.last().isEmpty())
        result.parts.removeLast();
    return result;
}

namespace {

struct FieldLabel {
    int format;
    const char16_t* tag;
    const char16_t* label;
};

// Tags are stored without their colon, in the form DescribeQrElement cuts them to. Lookup is by
// format and tag together, so "N" reads 姓名: in format 0 and 名: in format 1.
constexpr std::array kFieldLabels{
    FieldLabel{0, u"N", u"姓名:"},
    FieldLabel{0, u"TIL", u"职位头衔:"},
    FieldLabel{0, u"DIV", u"部门:"},
    FieldLabel{0, u"COR", u"公司名称:"},
    FieldLabel{0, u"ADR", u"地址:"},
    FieldLabel{0, u"ZIP", u"区号:"},
    FieldLabel{0, u"TEL", u"电话:"},
    FieldLabel{0, u"FAX", u"传真:"},
    FieldLabel{0, u"M", u"移动电话号码:"},
    FieldLabel{0, u"EM", u"Email:"},
    FieldLabel{0, u"IM", u"即时通讯工具帐号:"},
    FieldLabel{0, u"URL", u"网址:"},
    FieldLabel{0, u"SUB", u"标题:"},
    FieldLabel{0, u"TXT", u"正文:"},
    FieldLabel{0, u"SM", u"手机号码:"},
    FieldLabel{0, u"TO", u"邮件地址:"},
    FieldLabel{1, u"X", u"姓:"},
    FieldLabel{1, u"N", u"名:"},
    FieldLabel{1, u"T", u"职位:"},
    FieldLabel{1, u"C", u"公司:"},
    FieldLabel{1, u"A", u"地址:"},
    FieldLabel{1, u"B", u"工作电话:"},
    FieldLabel{1, u"F", u"工作传真:"},
    FieldLabel{1, u"M", u"移动电话:"},
    FieldLabel{1, u"E", u"电子邮件:"},
    FieldLabel{2, u"NAME1", u"姓名:"},
    FieldLabel{2, u"TEL1", u"电话1:"},
    FieldLabel{2, u"TEL2", u"电话2:"},
    FieldLabel{2, u"MAIL1", u"电子邮件1:"},
    FieldLabel{2, u"MAIL2", u"电子邮件2:"},
    FieldLabel{2, u"ADD", u"地址:"},
    FieldLabel{3, u"N", u"姓名:"},
    FieldLabel{3, u"TEL", u"电话:"},
    FieldLabel{3, u"EMAIL", u"电子邮件:"},
    FieldLabel{3, u"ADR", u"地址:"},
    FieldLabel{3, u"URL", u"网址:"},
    FieldLabel{3, u"NOTE", u"备注:"},
};

// How a description reads one payload format: the member separator, how many
// characters of the first member are its prefix, and the heading line.
struct DescriptionLayout {
    QString separator;
    int prefixLength = 0;
    QString heading;
};

// China Mobile payloads start with the two bytes 0x01 0x10 and the kind keyword.
DescriptionLayout ChinaMobileLayout(const QString& kind)
{
    struct Kind {
        const char16_t* digit;
        int keywordLength;
        const char16_t* heading;
    };
    // The prefix length counts the two prefix bytes plus the keyword. For example, kind "2" strips
    // 2 + 5 = 7 characters from the first member.
    static constexpr std::array kKinds{
        Kind{u"0", 5, u"格式:中国移动-移动名片\r\n"}, Kind{u"1", 3, u"格式:中国移动-网址书签\r\n"},
        Kind{u"2", 5, u"格式:中国移动-文本\r\n"},     Kind{u"3", 4, u"格式:中国移动-短信\r\n"},
        Kind{u"4", 5, u"格式:中国移动-电子邮件\r\n"},
    };
    for (const Kind& k : kKinds) {
        if (kind == QStringView(k.digit))
            return {QStringLiteral(";"), 2 + k.keywordLength, QString::fromUtf16(k.heading)};
    }
    return {QStringLiteral(";"), 2, QString()};
}

} // namespace

QString GetQrFieldLabel(const QString& tag, int format)
{
    for (const FieldLabel& entry : kFieldLabels) {
        if (entry.format == format && tag == QStringView(entry.tag))
            return QString::fromUtf16(entry.label);
    }
    return {};
}

QString DescribeQrElement(const QString& elementData)
{
    const CodeElementParts split = SplitCodeElementData(elementData);
    // Data without a "$", or with only part 1, has no format part to read, so it is shown as its
    // payload.
    if (split.parts.size() < 2)
        return split.payload;

    const QString& format = split.parts.at(1);
    DescriptionLayout layout;
    if (format == u"0") {
        // Data without a kind part is outside what the dialog writes; it reads as an
        // unknown kind: the two prefix bytes go, no heading.
        layout = ChinaMobileLayout(split.parts.value(2));
    } else if (format == u"1") {
        layout = {QStringLiteral(";"), 8, QStringLiteral("格式:BizCard格式\r\n")};
    } else if (format == u"2") {
        // "MEMORY:" is the whole first line; emptied, it gives the heading its line break.
        layout = {QStringLiteral("\r\n"), 8, QStringLiteral("格式:MeMory格式")};
    } else if (format == u"3") {
        layout = {QStringLiteral(";"), 7, QStringLiteral("格式:MeCard格式\r\n")};
    } else if (format == u"4") {
        return QStringLiteral("格式:纯文本内容\r\n内容:\r\n") + split.payload;
    } else {
        return split.payload;
    }

    // This point is only reached for "0" to "3", so the number matches the format column of the
    // label table.
    const int formatNumber = format.toInt();
    QStringList members = split.payload.split(layout.separator, Qt::KeepEmptyParts);
    // Only the first member carries the prefix. mid past the end of the text gives empty text
    // rather than failing.
    members.first() = members.first().mid(layout.prefixLength);

    QString description = layout.heading;
    // Every member gives one line, empty members included. A member without a colon prints its
    // whole text with no label, and an unknown tag prints its value alone. Example in MeCard:
    // "TEL:123" reads "电话:123".
    for (const QString& member : members) {
        const qsizetype colon = member.indexOf(u':');
        const QString tag = colon < 0 ? QString() : member.left(colon);
        const QString value = colon < 0 ? member : member.mid(colon + 1);
        description += GetQrFieldLabel(tag, formatNumber) + value + QStringLiteral("\r\n");
    }
    return description;
}

QString DescribeBarcodeElement(const QString& elementData)
{
    if (!IsBarcodeElementData(elementData))
        return {};
    const CodeElementParts split = SplitCodeElementData(elementData);
    QString description;
    // Only symbology "1" is named; any other symbology gets just the information line.
    if (split.parts.value(1) == u"1")
        description = QStringLiteral("条形码类型:Code39\r\n");
    return description + QStringLiteral("条形码信息:") + split.payload + QStringLiteral("\r\n");
}
