#pragma once
// Packed lists: several texts or byte strings kept in one value. The value starts
// with the cumulative byte end of every item, each written in decimal and followed
// by ";", then one marker character ("$" for field and byte lists, "@" for action
// lists), then the items back to back. Texts count and are cut in bytes of the
// program's code page; each item is then read back as a whole text.
//
//     ab, 中文      ->  2;6;$ab中文
//     "", ab        ->  0;2;$ab
//     (no item)     ->  $
//
// Decoders never fail. Each seeks the first character of its own marker; without
// one, or with nothing before it, the list is empty. Ends that are not numbers
// count as 0, and every end is held inside 0 .. the bytes after the marker.
// The "$" decoders add one more item: whatever follows the last end (empty for a
// value the encoders wrote, so n items read back as n + 1). The "@" decoder reads
// exactly the items its ends name.
//
// Backward ends make items overlap, so a short value could name far more bytes than
// it holds. The readers give out at most ExpansionBudget(the value's size) bytes in
// all; items past that are empty. The checked readers of project files refuse such
// a list instead, and one with more than kMostPackedItems items.
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

inline constexpr char kFieldMarker = '$';
inline constexpr char kActionMarker = '@';

// Writers.
QString EncodeFieldList(const QStringList& items);
QByteArray EncodeByteList(const QList<QByteArray>& items);
QString EncodeActionList(const QStringList& entries);

// Pure readers.
QStringList UnpackFieldList(const QString& packed);
QList<QByteArray> UnpackByteList(const QByteArray& packed);
QStringList UnpackActionList(const QString& packed);

// Checked readers: the same items, or nothing when the list has more than
// kMostPackedItems items or its items together take more than budget bytes. What
// the items take is counted off budget, so one budget can serve a whole file.
std::optional<QStringList> UnpackFieldListWithin(const QString& packed, qint64& budget);
std::optional<QList<QByteArray>> UnpackByteListWithin(const QByteArray& packed, qint64& budget);
std::optional<QStringList> UnpackActionListWithin(const QString& packed, qint64& budget);

// The readers that fill the designer's scratch lists (gUnpackedTexts,
// gUnpackedBlobs, gActionTexts), emptied first.
void DecodeFieldList(const QString& packed);
void DecodeByteList(const QByteArray& packed);
void DecodeActionList(const QString& packed);
