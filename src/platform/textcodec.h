#pragma once
// The one Chinese code page of the program. Stored formats and rules that count
// bytes (fixed-width fields, packed lists, QR payloads) go through these helpers;
// everything else keeps texts as QString.
#include <QByteArray>
#include <QString>

// GB18030 bytes of a text (the same bytes as GBK for every GBK character).
QByteArray ToGb(const QString& text);
// The text of GB18030 bytes; malformed sequences become U+FFFD.
QString FromGb(const QByteArray& bytes);
// Number of GB18030 bytes of a text.
int GbLength(const QString& text);
// Upper-cases the ASCII letters a..z only; every other character is kept.
QString AsciiUpper(const QString& text);
