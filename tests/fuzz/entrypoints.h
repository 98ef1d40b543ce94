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
