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
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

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

// The readers that fill the designer's scratch lists (gUnpackedTexts,
// gUnpackedBlobs, gActionTexts), emptied first.
void DecodeFieldList(const QString& packed);
void DecodeByteList(const QByteArray& packed);
void DecodeActionList(const QString& packed);
