#pragma once
// The packed-list codecs and the text-to-number rule the runtime needs, in the
// form the designer's own codecs have. Kept here until the runtime reads the
// designer's shared ones.
//
// A packed list: for each item the cumulative byte end as decimal digits and ";",
// then the marker, then the items back to back. Texts count GB18030 bytes.
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <cstdint>

namespace runtimepack {

QString EncodeTexts(const QStringList& items);
// The items and the extra item after the last end ("$" lists); none without a marker
// or without ends.
QStringList DecodeTexts(const QString& packed);
QList<QByteArray> DecodeBytes(const QByteArray& packed);
// An "@" list: exactly its items.
QStringList DecodeActions(const QString& packed);

// A number written as text, truncated toward zero; 0 for anything else. Values
// beyond 32 bits are clamped.
int32_t TextToInt(const QString& text);
double TextToReal(const QString& text);

} // namespace runtimepack
