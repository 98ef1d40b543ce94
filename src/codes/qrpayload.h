#pragma once
// QR payload formats. A payload is the text the QR encoder turns into a symbol: a
// prefix, every field of the chosen format as its tag ("TEL:") directly followed by
// its text and the separator, and a terminator. Nothing is escaped or trimmed and
// empty fields are written all the same, so a payload always holds every tag of its
// format. The same text follows ";$" in the QR element data.
#include <QList>
#include <QString>
#include <QStringList>

enum QrPayloadFormat {
    kQrChinaMobile = 0,
    kQrBizCard = 1,
    kQrMeMory = 2,
    kQrMeCard = 3,
    kQrPlainText = 4,
};

enum ChinaMobileKind {
    kChinaMobileCard = 0,
    kChinaMobileBookmark = 1,
    kChinaMobileText = 2,
    kChinaMobileSms = 3,
    kChinaMobileMail = 4,
};

// One field of a payload format: its tag with the colon, the name of the box that
// holds it in the QR dialog and the caption beside that box.
struct QrField {
    QString tag;
    QString boxName;
    QString caption;
};

// A tag and the text typed for it.
struct QrTaggedField {
    QString tag;
    QString text;
};

// The fields of a format (and, for China Mobile, of a kind) in payload order; empty
// for plain text and for values outside the tables.
QList<QrField> QrFormatFields(int format, int kind);
// What precedes the first field: 0x01 0x10 and the kind keyword ("CARD:", "BM:",
// "DTXT:", "SMS:", "MAIL:") for China Mobile, "BIZCARD:", "MEMORY:\r\n", "MECARD:";
// empty for plain text. An unknown China Mobile kind gives the two bytes alone.
QString QrPayloadPrefix(int format, int kind);
// The separator written after every field: "\r\n" for MeMory, ";" otherwise.
QString QrFieldSeparator(int format);

// For each field in order: its tag, its text, then the separator. An empty separator
// stands for ";".
QString JoinTaggedFields(const QList<QrTaggedField>& fields, const QString& separator);

// The payload of a format and kind from the field texts given in the order of
// QrFormatFields (missing texts count as empty). Plain text is fieldTexts[0] exactly
// as typed. A format outside the tables gives empty text; an unknown China Mobile
// kind gives the prefix alone.
QString BuildQrPayload(int format, int kind, const QStringList& fieldTexts);
