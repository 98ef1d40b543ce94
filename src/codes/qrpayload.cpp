/*
 * Turns the typed field texts of a QR dialog page into payload text. Each format, and each China
 * Mobile kind, has a constexpr table of rows. QrFormatFields turns a table into QrField values.
 * BuildQrPayload pairs each row's tag with the text at the same index, then writes the prefix,
 * every tag, text and separator, and the terminator. For example, MeCard with texts {"Li", "123"}
 * gives "MECARD:N:Li;TEL:123;TEL:;EMAIL:;EMAIL:;ADR:;URL:;NOTE:;;".
 */
#include "codes/qrpayload.h"

#include <array>

namespace {

// Rows hold plain UTF-16 pointers so the tables can be constexpr; they become QStrings only when a
// table is asked for.
struct FieldRow {
    const char16_t* tag;
    const char16_t* boxName;
    const char16_t* caption;
};

// Templated on the table length, so one helper serves tables of 2 to 12 rows, keeping their order.
template <size_t N> QList<QrField> Fields(const std::array<FieldRow, N>& rows)
{
    QList<QrField> fields;
    for (const FieldRow& row : rows)
        fields.append({QString::fromUtf16(row.tag), QString::fromUtf16(row.boxName), QString::fromUtf16(row.caption)});
    return fields;
}

constexpr std::array kMobileCard{
    FieldRow{u"N:", u"移动名片_姓名_编辑框", u"姓名"},
    FieldRow{u"TIL:", u"移动名片_职位_编辑框", u"职位"},
    FieldRow{u"DIV:", u"移动名片_部门_编辑框", u"部门"},
    FieldRow{u"COR:", u"移动名片_公司_编辑框", u"公司"},
    FieldRow{u"ADR:", u"移动名片_地址_编辑框", u"地址"},
    FieldRow{u"ZIP:", u"移动名片_邮编_编辑框", u"邮编"},
    FieldRow{u"TEL:", u"移动名片_电话_编辑框", u"电话"},
    FieldRow{u"FAX:", u"移动名片_传真_编辑框", u"传真"},
    FieldRow{u"M:", u"移动名片_手机_编辑框", u"手机"},
    FieldRow{u"EM:", u"移动名片_Email_编辑框", u"Email"},
    FieldRow{u"IM:", u"移动名片_即时通讯工具_编辑框", u"即时通讯工具"},
    FieldRow{u"URL:", u"移动名片_网址_编辑框", u"网址"},
};
constexpr std::array kMobileBookmark{
    FieldRow{u"SUB:", u"网络书签_标题_编辑框", u"标题"},
    FieldRow{u"URL:", u"网络书签_网址_编辑框", u"网址"},
};
constexpr std::array kMobileText{
    FieldRow{u"SUB:", u"文本_标题_编辑框", u"标题"},
    FieldRow{u"TXT:", u"文本_内容_编辑框", u"文本"},
};
constexpr std::array kMobileSms{
    FieldRow{u"SM:", u"短信_手机_编辑框", u"手机号码"},
    FieldRow{u"TXT:", u"短信_内容_编辑框", u"内容"},
};
constexpr std::array kMobileMail{
    FieldRow{u"TO:", u"邮箱_邮箱地址_编辑框", u"邮箱地址"},
    FieldRow{u"SUB:", u"邮箱_标题_编辑框", u"标题"},
    FieldRow{u"TXT:", u"邮箱_内容_编辑框", u"内容"},
};
// The X: row's box name differs from the N: row's only by its trailing 1, and the dialog keys
// boxes by name, so the two names must stay distinct.
constexpr std::array kBizCard{
    FieldRow{u"X:", u"_bizcard_名_编辑框1", u"姓"},
    FieldRow{u"N:", u"_bizcard_名_编辑框", u"名"},
    FieldRow{u"T:", u"_bizcard_职位_编辑框", u"职位"},
    FieldRow{u"C:", u"_bizcard_公司_编辑框", u"公司"},
    FieldRow{u"A:", u"_bizcard_地址_编辑框", u"地址"},
    FieldRow{u"B:", u"_bizcard_工作电话_编辑框", u"工作电话"},
    FieldRow{u"F:", u"_bizcard_工作传真_编辑框", u"工作传真"},
    FieldRow{u"M:", u"_bizcard_手机_编辑框", u"手机"},
    FieldRow{u"E:", u"_bizcard_email_编辑框1", u"E-mail"},
};
constexpr std::array kMeMory{
    FieldRow{u"NAME1:", u"MEMORY_姓名_编辑框", u"姓名"},
    FieldRow{u"TEL1:", u"MEMORY_电话1_编辑框", u"电话1"},
    FieldRow{u"TEL2:", u"MEMORY_电话2_编辑框", u"电话2"},
    FieldRow{u"MAIL1:", u"MEMORY_电子邮件1_编辑框", u"电子邮件1"},
    FieldRow{u"MAIL2:", u"MEMORY_电子邮件2_编辑框", u"电子邮件2"},
    FieldRow{u"ADD:", u"MEMORY_地址_编辑框", u"地址"},
};
// The two telephone and the two e-mail fields share a tag; only their position
// tells them apart.
constexpr std::array kMeCard{
    FieldRow{u"N:", u"Mecard_姓名_编辑框", u"姓名"},
    FieldRow{u"TEL:", u"Mecard_电话1_编辑框", u"电话1"},
    FieldRow{u"TEL:", u"Mecard_电话2_编辑框", u"电话2"},
    FieldRow{u"EMAIL:", u"Mecard_电子邮件1_编辑框", u"电子邮件1"},
    FieldRow{u"EMAIL:", u"Mecard_电子邮件2_编辑框", u"电子邮件2"},
    FieldRow{u"ADR:", u"Mecard_地址_编辑框", u"地址"},
    FieldRow{u"URL:", u"Mecard_网址_编辑框", u"网址"},
    FieldRow{u"NOTE:", u"Mecard_备注_编辑框", u"备注"},
};

// Indexed by ChinaMobileKind, so this order must match the enum's values 0 to 4.
constexpr std::array<const char16_t*, 5> kChinaMobileKeywords{u"CARD:", u"BM:", u"DTXT:", u"SMS:", u"MAIL:"};

bool IsChinaMobileKind(int kind)
{
    return kind >= kChinaMobileCard && kind <= kChinaMobileMail;
}

} // namespace

QList<QrField> QrFormatFields(int format, int kind)
{
    switch (format) {
        case kQrChinaMobile:
            switch (kind) {
                case kChinaMobileCard: return Fields(kMobileCard);
                case kChinaMobileBookmark: return Fields(kMobileBookmark);
                case kChinaMobileText: return Fields(kMobileText);
                case kChinaMobileSms: return Fields(kMobileSms);
                case kChinaMobileMail: return Fields(kMobileMail);
                default: return {};
            }
        case kQrBizCard: return Fields(kBizCard);
        case kQrMeMory: return Fields(kMeMory);
        case kQrMeCard: return Fields(kMeCard);
        default: return {};
    }
}

QString QrPayloadPrefix(int format, int kind)
{
    switch (format) {
        case kQrChinaMobile: {
            QString prefix = QStringLiteral("\x01\x10");
            if (IsChinaMobileKind(kind))
                prefix += QString::fromUtf16(kChinaMobileKeywords[size_t(kind)]);
            return prefix;
        }
        case kQrBizCard: return QStringLiteral("BIZCARD:");
        case kQrMeMory: return QStringLiteral("MEMORY:\r\n");
        case kQrMeCard: return QStringLiteral("MECARD:");
        default: return {};
    }
}

QString QrFieldSeparator(int format)
{
    return format == kQrMeMory ? QStringLiteral("\r\n") : QStringLiteral(";");
}

QString JoinTaggedFields(const QList<QrTaggedField>& fields, const QString& separator)
{
    // Shared with callers that may pass no separator, which then behaves like the default ";".
    const QString sep = separator.isEmpty() ? QStringLiteral(";") : separator;
    QString joined;
    for (const QrTaggedField& field : fields)
        joined += field.tag + field.text + sep;
    return joined;
}

QString BuildQrPayload(int format, int kind, const QStringList& fieldTexts)
{
    // Plain text is handled before the range check and ignores kind; an empty list gives empty
    // text.
    if (format == kQrPlainText)
        return fieldTexts.value(0);
    // Format 4 has returned already, so only 0 to 3 get past here.
    if (format < kQrChinaMobile || format > kQrPlainText)
        return {};
    const QList<QrField> layout = QrFormatFields(format, kind);
    // Formats 1 to 3 always have rows, so only China Mobile with a kind outside 0..4 gets here,
    // yielding "\x01\x10" alone.
    if (layout.isEmpty())
        return QrPayloadPrefix(format, kind);

    QList<QrTaggedField> fields;
    // Extra texts beyond the layout are dropped; missing ones become empty, so every tag is still
    // written.
    for (qsizetype i = 0; i < layout.size(); ++i)
        fields.append({layout.at(i).tag, fieldTexts.value(i)});
    // MeMory ends with its last field's line break; the others close with one more ";".
    const QString terminator = format == kQrMeMory ? QString() : QStringLiteral(";");
    // MeMory gives "MEMORY:\r\nNAME1:a\r\nTEL1:\r\n…ADD:\r\n" with no trailing ";".
    return QrPayloadPrefix(format, kind) + JoinTaggedFields(fields, QrFieldSeparator(format)) + terminator;
}
