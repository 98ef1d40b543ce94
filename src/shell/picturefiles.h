#pragma once
// Picture files for the picture sources: listing a folder's pictures, reading every
// format we list (EMF included, through the one picture decoder), thumbnails, JPEG on white, and the page arithmetic
// of the thumbnail grids.
#include <QByteArray>
#include <QImage>
#include <QString>
#include <QStringList>
#include <cstdint>

#include "platform/files.h"

class QWidget;

// Appends folder + name for every file of folder whose extension is ext (any case),
// sorted by name ignoring case. folder gets a trailing "/" when it has none.
void AppendFilesWithExtension(QString& folder, const QString& ext, QStringList& paths);

// The bytes of a picture file the user picked, read as every user file is
// (ReadUserFile, within kPictureFileLimit). A refused file says why in an "错误"
// box over parent and gives ok false.
QByteArray ReadPickedPicture(const QString& path, QWidget* parent, bool* ok);
// Whether the bytes are a picture as its header tells: a size the one decoder reads
// (DecodedPictureSize). Decodes nothing.
bool HeaderReadsAsPicture(const QByteArray& bytes);
// A picture file the user picked, read as ReadPickedPicture reads it, and whether its
// header reads as a picture; says nothing. Any thread.
struct PickedFile {
    FileBytes file;
    bool header = false;
};
PickedFile ReadPickedFile(const QString& path);
// What ReadPickedPicture says of a file it refused.
void SayPickedFileRefused(const QString& path, ReadRefusal refusal, QWidget* parent);
// The message over parent when a picture the user picked turns out not to decode:
// another one is to be picked.
void SayPictureUnreadable(QWidget* parent);

// The picture of a file decoded at size x size (never whole) and fitted into that
// square, centred on white; null when unreadable or no picture. Safe on any thread.
QImage MakeThumbnailImage(const QString& path, int size = 100);

// The picture flattened onto opaque white and encoded as JPEG at the encoder's
// default quality, at its own size or, past the decode budget, at the largest size
// the budget holds (DecodeLargestWithinBudget); a JPEG, which has nothing to flatten,
// as it is. Empty when the bytes are no picture. Any thread.
QByteArray JpegOnWhite(const QByteArray& pictureBytes);
// The same from file to file; the target is not written when the source is unreadable.
void ConvertToJpegOnWhite(const QString& source, const QString& target);

// Page arithmetic of a thumbnail grid of pageSize boxes over fileCount entries.
// position counts the entries consumed by the pages shown so far, pageStart is the
// first entry of the shown page.
struct PageStep {
    bool moved = false;
    int32_t pageStart = 0;
    int32_t position = 0;
};
// Nothing moves on the last page.
PageStep NextPageStep(int32_t fileCount, int32_t pageSize, int32_t position, int32_t pageStart);
// Nothing moves on the first page; otherwise exactly one page back.
PageStep PreviousPageStep(int32_t fileCount, int32_t pageSize, int32_t position, int32_t pageStart);
