#include "ecard/designer/packedlist.h"

#include <algorithm>
#include <limits>

#include "ecard/designer/designerstate.h"
#include "platform/textcodec.h"

namespace {

QByteArray Pack(const QList<QByteArray>& items, char marker)
{
    QByteArray header;
    QByteArray body;
    qint64 total = 0;
    for (const QByteArray& item : items) {
        total += item.size();
        header += QByteArray::number(total) + ';';
        body += item;
    }
    return header + marker + body;
}

// The number an end text stands for: an optional sign and the leading digits;
// no digits reads as 0. Large values saturate instead of wrapping.
qint64 EndValue(const QByteArray& text)
{
    int i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+'))
        negative = text[i++] == '-';
    qint64 value = 0;
    constexpr qint64 kCap = std::numeric_limits<qint64>::max() / 10 - 10;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        if (value < kCap)
            value = value * 10 + (text[i] - '0');
    }
    return negative ? -value : value;
}

QList<QByteArray> Unpack(const QByteArray& value, char marker, bool withTail)
{
    QList<QByteArray> items;
    const qsizetype m = value.indexOf(marker);
    if (m <= 0)
        return items; // no marker, or nothing before it
    QList<QByteArray> ends = value.left(m).split(';');
    if (ends.size() > 1 && ends.last().isEmpty())
        ends.removeLast();
    const QByteArray rest = value.mid(m + 1);
    const qint64 available = rest.size();
    qint64 previous = 0;
    for (const QByteArray& endText : ends) {
        const qint64 end = std::clamp<qint64>(EndValue(endText), 0, available);
        items.append(end > previous ? rest.mid(previous, end - previous) : QByteArray());
        previous = end;
    }
    if (withTail)
        items.append(rest.mid(previous));
    return items;
}

QList<QByteArray> ToBytes(const QStringList& texts)
{
    QList<QByteArray> bytes;
    bytes.reserve(texts.size());
    for (const QString& text : texts)
        bytes.append(ToGb(text));
    return bytes;
}

QStringList ToTexts(const QList<QByteArray>& items)
{
    QStringList texts;
    texts.reserve(items.size());
    for (const QByteArray& item : items)
        texts.append(FromGb(item));
    return texts;
}

} // namespace

QString EncodeFieldList(const QStringList& items)
{
    return FromGb(Pack(ToBytes(items), kFieldMarker));
}

QByteArray EncodeByteList(const QList<QByteArray>& items)
{
    return Pack(items, kFieldMarker);
}

QString EncodeActionList(const QStringList& entries)
{
    return FromGb(Pack(ToBytes(entries), kActionMarker));
}

QStringList UnpackFieldList(const QString& packed)
{
    return ToTexts(Unpack(ToGb(packed), kFieldMarker, true));
}

QList<QByteArray> UnpackByteList(const QByteArray& packed)
{
    return Unpack(packed, kFieldMarker, true);
}

QStringList UnpackActionList(const QString& packed)
{
    return ToTexts(Unpack(ToGb(packed), kActionMarker, false));
}

void DecodeFieldList(const QString& packed)
{
    gUnpackedTexts = UnpackFieldList(packed);
}

void DecodeByteList(const QByteArray& packed)
{
    gUnpackedBlobs = UnpackByteList(packed);
}

void DecodeActionList(const QString& packed)
{
    gActionTexts = UnpackActionList(packed);
}
