#pragma once
// The readers of outside bytes, each driven the way the program drives it: the
// fuzz targets and the replay test call these with the same bytes. Every function
// returns whether the bytes were accepted; none may crash, hang or run away with
// memory, whatever the bytes.
#include <QByteArray>

// The project container.
bool ReadContainerBytes(const QByteArray& bytes);
// The table store: the first 4 bytes (little-endian) say how many of the rest are
// the table image; the remainder is the memo image. Every field of every row (up to
// a few thousand) is read.
bool ReadTableBytes(const QByteArray& bytes);
// The project cipher under both algorithms.
bool DecipherBytes(const QByteArray& bytes);
// A whole paper project file, or its plain container (the bytes behind the cipher);
// an accepted one has its pictures prepared as a load prepares them.
bool ReadPaperProjectBytes(const QByteArray& bytes);
// A picture placed on the card: built into an element, then prepared with the
// opacity and rotation given by the first two bytes (the rest is the picture).
bool PlacePictureBytes(const QByteArray& bytes);
// The same with the whole input as the picture and the given effects.
bool PlacePicture(const QByteArray& picture, int opacity, int rotation);
// A picture decoded as the program shows it (the rest after two bytes; a drawing is
// left to the placing above): its sizes read from its header, its pixels decoded at
// a box size taken from the two bytes, as a picture box decodes it, then the part of
// it those bytes place, as a card window's background shows it. Accepted when it
// decoded at the box.
bool DecodeBoxedPictureBytes(const QByteArray& bytes);

// An electronic project file, or its plain container; an accepted one has every
// row's packed lists and position decoded as the designer reads them.
bool ReadECardProjectBytes(const QByteArray& bytes);
// A publish directory (.vtjg) as the directory window loads it.
bool ReadPublishDirectoryBytes(const QByteArray& bytes);
// The print settings file (config.xml) in the settings folder: read, then the
// margins saved over it as the layout window saves them. Accepted when it read as
// settings.
bool ReadPrintSettingsBytes(const QByteArray& bytes);
// Packed lists: the bytes as a byte list, and as text (GB18030) as a field list and
// an action list, each through the pure reader and the designer's scratch lists.
bool UnpackListBytes(const QByteArray& bytes);
// An INI file: parsed, the publish directory's keys looked up, written back.
bool ReadIniBytes(const QByteArray& bytes);
// A database binding template (GB18030 text) expanded over field texts, taken
// apart item by item, and its hex helpers.
bool ExpandBindingBytes(const QByteArray& bytes);
// A database picture field cut at the picture behind its wrapper; accepted when a
// wrapper was cut off.
bool StripImageHeaderBytes(const QByteArray& bytes);
// A submit address (GB18030 text) split into host, port and path and encoded for
// the request line and a form body. Accepted when it names a host and a valid port.
bool BuildSubmitUrlBytes(const QByteArray& bytes);
