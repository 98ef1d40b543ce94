#pragma once
// Platform's own: a walk over the structure of the pictures Qt's readers decode whole
// (GIF, BMP, TIFF, ICO), made under the one decoder (DecodePictureBytes) before any
// reader trusts a length the bytes declare. Nothing outside platform includes this.
#include <QByteArray>
#include <QSize>
#include <QtGlobal>

// The kinds the decoder treats apart.
enum class PictureKind { Other, Jpeg, Gif, Bmp, Tiff, Ico };

// What the walk found.
struct PictureScan {
    PictureKind kind = PictureKind::Other;
    // False when a length, offset or size the picture declares is past its bytes or
    // inconsistent with them: no reader is given such bytes.
    bool sound = true;
    // The size the header declares as stored (before any orientation); invalid when
    // the walk does not know it (PictureKind::Other and Jpeg).
    QSize own;
    // Bytes the reader holds besides the picture it makes while decoding it whole (a
    // GIF's frame kept for the next one, a TIFF strip), as far as the header tells.
    qint64 readerBytes = 0;
};

// The kind of picture a reader's format name (lower case: "gif", "bmp", ...) names.
PictureKind PictureKindOf(const QByteArray& format);
// Walks the headers of a GIF, BMP, TIFF or ICO (format: the name of the reader that
// took the bytes) without decoding any pixels; other kinds are sound as far as this
// walk goes. Reads the headers, the data block lengths of a GIF's first frame and
// one TIFF directory with its strip tables: nothing the size of the pixels.
PictureScan ScanPictureStructure(const QByteArray& bytes, const QByteArray& format);
