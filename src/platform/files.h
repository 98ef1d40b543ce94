#pragma once
// Where the program's files live, and whole-file reads and writes.
#include <QByteArray>
#include <QByteArrayView>
#include <QImage>
#include <QSize>
#include <QString>
#include <QTemporaryDir>
#include <functional>
#include <memory>

#include "platform/programstate.h"

// Folder of the executable; read-only data (templates, pictures, help) lies here.
QString ProgramDir();
// A path below the program folder.
QString ProgramPath(const QString& relative);
// Per-user folders for what the program writes for itself; created when missing.
QString UserConfigDir();
QString UserDataDir();
// A fresh private temporary folder, removed when the object goes.
std::unique_ptr<QTemporaryDir> FreshTempDir();

// The largest file of each kind the program reads, stated once; a larger file is
// refused from its size before a byte is read. A project file carries its pictures
// as they came: a card of forty phone photos of 5 MB each is 200 MB, and the
// project limit leaves room for more than twice that; every writer of a project
// file refuses to write more (ProjectFileLimit), so whatever it saves opens again.
// A settings file is a few hundred bytes, a publish directory a few hundred bytes
// per entry, and an uncompressed picture file as large as the picture limit is
// already beyond what the picture reader decodes.
inline constexpr qint64 kProjectFileLimit = qint64(512) << 20;
inline constexpr qint64 kPictureFileLimit = qint64(256) << 20;
inline constexpr qint64 kSettingsFileLimit = qint64(1) << 20;
inline constexpr qint64 kPublishDirectoryFileLimit = qint64(8) << 20;

// The project limit every reader and writer of project files goes by: kProjectFileLimit,
// unless a test installs a smaller one in the hook (a value of 0 or less installs none).
qint64 ProjectFileLimit();
InstalledHook<qint64>& ProjectFileLimitHook();

// What a save of a file came to: written whole, refused before anything was written
// because the file would pass its kind's limit, or failed (the old file stays).
enum class SaveOutcome { Saved, TooLarge, Failed };

// Why a file was not read.
enum class ReadRefusal {
    None,       // read whole
    Missing,    // no such file (or a link to nothing)
    NotRegular, // a folder, a device, a pipe or a socket (after following links)
    TooLarge,   // larger than the limit
    OtherKind,  // does not start as every file of its kind starts
    Unreadable, // no permission, or a read error
};

struct FileBytes {
    QByteArray bytes;
    ReadRefusal refusal = ReadRefusal::None;
    bool ok() const { return refusal == ReadRefusal::None; }
};

// The one way a file the user named is read: only a regular file (after following
// links), opened without blocking (a pipe never stalls the program) and refused
// before reading when it holds more than limit bytes. With start given, only the
// file's first bytes are read until they are found to be start: a file that starts
// otherwise is refused (OtherKind) whatever its size, without room made for the rest.
FileBytes ReadUserFile(const QString& path, qint64 limit, QByteArrayView start = {});
// Copies the file the user named to target without holding it whole: the source is
// opened as ReadUserFile opens it (a regular file after following links, never
// blocking) but has no size limit, and target is written as WriteFileAtomically
// writes (the old file stays on any failure). False when either side fails.
bool CopyUserFile(const QString& source, const QString& target);
// Whether path names a regular file after following links (what listings offer).
bool IsRegularFileTarget(const QString& path);

// Reads a whole file through ReadUserFile (the project limit unless another is
// given); ok tells whether it could be read.
QByteArray ReadWholeFile(const QString& path, bool* ok = nullptr, qint64 limit = kProjectFileLimit,
                         QByteArrayView start = {});

// The file a save to path writes: path itself (existing or new), or the regular
// file a link names; empty when the save is refused (path is, or links to, anything
// but a regular file, or links to nothing).
QString SaveTarget(const QString& path);

// Writes a whole file through a temporary file that replaces the target only when
// everything was written: the old file stays intact on any failure. The file
// written is the one SaveTarget names (through a link, the file it names, and
// the link stays); a refused target is left as it was.
bool WriteFileAtomically(const QString& path, const QByteArray& bytes);
// The same with the file's bytes handed over a part at a time: parts calls write
// with each part in order (write is false once a part could not be written) and
// tells whether all were made; the file replaces the target only then.
using PartWriter = std::function<bool(QByteArrayView part)>;
bool WriteFileAtomically(const QString& path, const std::function<bool(const PartWriter& write)>& parts);

// Told, on the thread that does it, of each file ReadUserFile reads and each file
// WriteFileAtomically or CopyUserFile writes (its path as given), before a byte
// moves: tests see there which thread reads and writes the user's files.
using FileWorkSeen = std::function<void(const QString& path)>;
InstalledHook<FileWorkSeen>& FileWorkSeenHook();

// Makes a write beyond the process's file-size limit fail with an error instead of
// ending the program with a signal; start-up calls it once.
void IgnoreFileSizeSignal();

// A large buffer is fresh memory, which the system hands over a page of 4 KiB at a
// time on its first touch: for a project file of tens of megabytes that is thousands
// of page faults, which cost more than reading or enciphering it (on a virtual machine
// most of all). Asks for large pages for buffer's bytes where the system gives them on
// request, so it is faulted in a few hundred times fewer pieces. A hint only: the bytes
// are the same either way; small buffers are left alone.
void AskForLargePages(QByteArray& buffer);
// A picture of size in a format of four bytes a pixel, its pixels (not yet written)
// in large pages where the system gives them (AskForLargePages): a photo's pixels at
// its own size are some 200 MB, which would otherwise be touched for the first time in
// pieces of 4 KiB. Null when there is no room.
//
// With aheadOfRows, for a picture written from its top row down (a decode), a thread of
// its own has the system hand over (and clear) the pages from the top, ahead of the
// rows being written, where the system does that without touching what they hold:
// clearing some 200 MB would otherwise take a good part of the decode's own time. That
// thread stops at the latest once the picture is let go of.
QImage LargePageImage(QSize size, QImage::Format format, bool aheadOfRows = false);
