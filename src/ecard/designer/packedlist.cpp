#include "ecard/designer/packedlist.h"

#include <algorithm>
#include <limits>
#include <utility>

#include "ecard/designer/state.h"
#include "platform/bounds.h"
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

// The item bounds of a packed value by the decoding rules: each item runs from the
// previous end to its own, both held inside the bytes after the marker; backward
// ends give empty items, so items may overlap and together exceed the value.
struct Layout {
    QByteArray rest; // the bytes after the marker
    QList<std::pair<qint64, qint64>> spans;
    qint64 total = 0; // bytes of all items together
};

Layout Measure(const QByteArray& value, char marker, bool withTail)
{
    Layout layout;
    const qsizetype m = value.indexOf(marker);
    if (m <= 0)
        return layout; // no marker, or nothing before it
    QList<QByteArray> ends = value.left(m).split(';');
    if (ends.size() > 1 && ends.last().isEmpty())
        ends.removeLast();
    layout.rest = value.mid(m + 1);
    const qint64 available = layout.rest.size();
    qint64 previous = 0;
    layout.spans.reserve(ends.size() + 1);
    for (const QByteArray& endText : ends) {
        const qint64 end = std::clamp<qint64>(EndValue(endText), 0, available);
        layout.spans.append({previous, qMax<qint64>(0, end - previous)});
        layout.total += layout.spans.last().second;
        previous = end;
    }
    if (withTail) {
        layout.spans.append({previous, available - previous});
        layout.total += available - previous;
    }
    return layout;
}

// The items of a layout; once budget bytes are given out, the remaining items are
// empty, so overlapping items never take more than the budget together.
QList<QByteArray> Cut(const Layout& layout, qint64 budget)
{
    QList<QByteArray> items;
    items.reserve(layout.spans.size());
    for (const auto& [from, length] : layout.spans) {
        if (length > budget) {
            items.append(QByteArray());
            budget = 0;
            continue;
        }
        budget -= length;
        items.append(length > 0 ? layout.rest.mid(from, length) : QByteArray());
    }
    return items;
}

QList<QByteArray> Unpack(const QByteArray& value, char marker, bool withTail)
{
    return Cut(Measure(value, marker, withTail), ExpansionBudget(value.size()));
}

// The checked form: nothing when the list has more than kMostPackedItems items or its
// items take more than budget bytes; what they take is counted off budget.
std::optional<QList<QByteArray>> UnpackWithin(const QByteArray& value, char marker, bool withTail, qint64& budget)
{
    const Layout layout = Measure(value, marker, withTail);
    if (layout.spans.size() > kMostPackedItems || layout.total > budget)
        return std::nullopt;
    budget -= layout.total;
    return Cut(layout, layout.total);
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

std::optional<QStringList> UnpackFieldListWithin(const QString& packed, qint64& budget)
{
    const std::optional<QList<QByteArray>> items = UnpackWithin(ToGb(packed), kFieldMarker, true, budget);
    return items ? std::optional(ToTexts(*items)) : std::nullopt;
}

std::optional<QList<QByteArray>> UnpackByteListWithin(const QByteArray& packed, qint64& budget)
{
    return UnpackWithin(packed, kFieldMarker, true, budget);
}

std::optional<QStringList> UnpackActionListWithin(const QString& packed, qint64& budget)
{
    const std::optional<QList<QByteArray>> items = UnpackWithin(ToGb(packed), kActionMarker, false, budget);
    return items ? std::optional(ToTexts(*items)) : std::nullopt;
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
