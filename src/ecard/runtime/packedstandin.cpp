/*
 * Packs a list of texts into one string and reads such strings back. The header holds each item's
 * cumulative GB18030 byte end followed by ";", then comes a marker, then the item bytes. Decode
 * serves "$" lists, which keep the bytes after the last end as an extra item, and "@" lists, which
 * do not. The number helpers read text as a number and give 0 for anything else.
 */
#include "ecard/runtime/packedstandin.h"

#include <cmath>

#include "platform/textcodec.h"

namespace runtimepack {

namespace {

// The items of bytes after its header; withExtra adds the part after the last end.
QList<QByteArray> Decode(const QByteArray& value, char marker, bool withExtra)
{
    QList<QByteArray> items;
    const qsizetype m = value.indexOf(marker);
    // No marker, or a marker in first place (no ends), gives no items.
    if (m <= 0)
        return items;
    QList<QByteArray> ends = value.left(m).split(';');
    // A trailing ";" leaves one empty piece, which is dropped.
    if (ends.size() > 1 && ends.last().isEmpty())
        ends.removeLast();
    const qsizetype d = m + 1;
    const qsizetype size = value.size();
    auto clampAt = [&](qint64 at) { return qsizetype(qBound<qint64>(0, at, size)); };
    qint64 previous = 0;
    for (const QByteArray& endText : ends) {
        bool ok = false;
        qint64 end = endText.trimmed().toLongLong(&ok);
        if (!ok)
            end = 0;
        // Each item runs from the previous end to its own end: "1;3;$abcd" gives "a" and "bc",
        // plus "d" as the extra item. An end that is not a number reads as 0, and ends are clamped
        // into the value, so bad ends give empty items.
        const qsizetype from = clampAt(d + previous);
        const qsizetype to = clampAt(d + end);
        items.append(to > from ? value.mid(from, to - from) : QByteArray());
        previous = end;
    }
    if (withExtra) {
        const qsizetype from = clampAt(d + previous);
        items.append(value.mid(from));
    }
    return items;
}

QStringList AsTexts(const QList<QByteArray>& items)
{
    QStringList texts;
    texts.reserve(items.size());
    for (const QByteArray& item : items)
        texts.append(FromGb(item));
    return texts;
}

} // namespace

QString EncodeTexts(const QStringList& items)
{
    QByteArray header, body;
    qint64 total = 0;
    for (const QString& item : items) {
        const QByteArray bytes = ToGb(item);
        total += bytes.size();
        header += QByteArray::number(total) + ';';
        body += bytes;
    }
    // An empty list packs to just "$", which decodes to no items.
    return FromGb(header + '$' + body);
}

QStringList DecodeTexts(const QString& packed)
{
    return AsTexts(Decode(ToGb(packed), '$', true));
}

QList<QByteArray> DecodeBytes(const QByteArray& packed)
{
    return Decode(packed, '$', true);
}

QStringList DecodeActions(const QString& packed)
{
    return AsTexts(Decode(ToGb(packed), '@', false));
}

double TextToReal(const QString& text)
{
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    // NaN and infinities read as 0.
    return ok && std::isfinite(value) ? value : 0.0;
}

int32_t TextToInt(const QString& text)
{
    // Truncated before clamping: "-2.7" gives -2, and "1e12" gives INT32_MAX.
    const double value = std::trunc(TextToReal(text));
    return int32_t(qBound(double(INT32_MIN), value, double(INT32_MAX)));
}

} // namespace runtimepack
