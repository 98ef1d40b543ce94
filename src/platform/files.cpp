#include "platform/files.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QStandardPaths>
#include <algorithm>
#include <atomic>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

QString ProgramDir()
{
    return QCoreApplication::applicationDirPath();
}

QString ProgramPath(const QString& relative)
{
    return QDir(ProgramDir()).filePath(relative);
}

static QString EnsuredLocation(QStandardPaths::StandardLocation where)
{
    const QString dir = QStandardPaths::writableLocation(where);
    QDir().mkpath(dir);
    return dir;
}

QString UserConfigDir()
{
    return EnsuredLocation(QStandardPaths::AppConfigLocation);
}

QString UserDataDir()
{
    return EnsuredLocation(QStandardPaths::AppDataLocation);
}

std::unique_ptr<QTemporaryDir> FreshTempDir()
{
    auto dir = std::make_unique<QTemporaryDir>();
    if (!dir->isValid())
        return nullptr;
    return dir;
}

namespace {

// Closes a descriptor when it goes.
struct FileDescriptor {
    int fd = -1;
    ~FileDescriptor()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

ReadRefusal RefusalFor(int error)
{
    return error == ENOENT || error == ENOTDIR ? ReadRefusal::Missing : ReadRefusal::Unreadable;
}

// Opens the regular file path names (after following links) for reading without
// blocking; looked at before opening, so no device is ever opened, and the opened
// descriptor is checked again, so a name swapped in between gains nothing. info
// receives what the descriptor holds.
ReadRefusal OpenRegularFile(const QString& path, FileDescriptor& file, struct stat& info)
{
    const QByteArray native = QFile::encodeName(path);
    if (native.isEmpty())
        return ReadRefusal::Missing;
    if (::stat(native.constData(), &info) != 0)
        return RefusalFor(errno);
    if (!S_ISREG(info.st_mode))
        return ReadRefusal::NotRegular;
    file.fd = ::open(native.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (file.fd < 0)
        return RefusalFor(errno);
    if (::fstat(file.fd, &info) != 0)
        return ReadRefusal::Unreadable;
    return S_ISREG(info.st_mode) ? ReadRefusal::None : ReadRefusal::NotRegular;
}

// Reads up to size bytes into data; how many came (0 at the end), -1 on an error.
ssize_t ReadSome(int fd, char* data, size_t size)
{
    for (;;) {
        const ssize_t got = ::read(fd, data, size);
        if (got >= 0 || errno != EINTR)
            return got;
    }
}

// Reads into data until size bytes came or the file ended; how many came, -1 on an
// error.
ssize_t ReadUpTo(int fd, char* data, size_t size)
{
    size_t filled = 0;
    while (filled < size) {
        const ssize_t got = ReadSome(fd, data + filled, size - filled);
        if (got < 0)
            return -1;
        if (got == 0)
            break;
        filled += size_t(got);
    }
    return ssize_t(filled);
}

// The temporary file a whole-file write to path goes through, replacing the file
// SaveTarget names on commit; null when the target is refused or cannot be opened.
// Unbuffered, so a short write (disk full, size limit) shows in write()'s count: a
// buffered flush inside commit() can lose it and report success.
void TellFileWork(const QString& path)
{
    if (const FileWorkSeen& seen = FileWorkSeenHook().Get())
        seen(path);
}

std::unique_ptr<QSaveFile> OpenSaveFile(const QString& path)
{
    const QString target = SaveTarget(path);
    if (target.isEmpty())
        return nullptr;
    auto file = std::make_unique<QSaveFile>(target);
    if (!file->open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return nullptr;
    return file;
}

} // namespace

qint64 ProjectFileLimit()
{
    const qint64 installed = ProjectFileLimitHook().Get();
    return installed > 0 ? installed : kProjectFileLimit;
}

InstalledHook<FileWorkSeen>& FileWorkSeenHook()
{
    static InstalledHook<FileWorkSeen>& hook = MakeHook<FileWorkSeen>();
    return hook;
}

InstalledHook<qint64>& ProjectFileLimitHook()
{
    static InstalledHook<qint64>& hook = MakeHook<qint64>();
    return hook;
}

namespace {

// The file readers and writers run on threads of work too, and a hook registers its
// reset as it is made: both hooks are made as the program loads, on its first thread.
[[maybe_unused]] const bool kFileHooksMade = (FileWorkSeenHook(), ProjectFileLimitHook(), true);

} // namespace

FileBytes ReadUserFile(const QString& path, qint64 limit, QByteArrayView start)
{
    TellFileWork(path);
    FileDescriptor file;
    struct stat info {};
    if (const ReadRefusal refusal = OpenRegularFile(path, file, info); refusal != ReadRefusal::None)
        return {{}, refusal};
    // Refused from its size, before a byte is read.
    if (info.st_size > limit)
        return {{}, ReadRefusal::TooLarge};
    // Then from its first bytes, before room is made for the rest.
    QByteArray head(start.size(), Qt::Uninitialized);
    const ssize_t headRead = ReadUpTo(file.fd, head.data(), size_t(head.size()));
    if (headRead < 0)
        return {{}, ReadRefusal::Unreadable};
    head.truncate(qsizetype(headRead));
    if (QByteArrayView(head) != start)
        return {{}, ReadRefusal::OtherKind};

    // Reads to the end, so a file that grew since fstat is read whole too, but never
    // beyond the limit. The one byte more than fstat gave lets the read of a file as
    // large as it said find its end without growing the buffer.
    QByteArray bytes(std::max<qsizetype>(qsizetype(info.st_size), head.size()) + 1, Qt::Uninitialized);
    AskForLargePages(bytes);
    std::copy(head.cbegin(), head.cend(), bytes.begin());
    qsizetype filled = head.size();
    for (;;) {
        if (filled == bytes.size()) {
            if (bytes.size() > limit)
                return {{}, ReadRefusal::TooLarge};
            bytes.resize(std::min<qsizetype>(qsizetype(limit) + 1, bytes.size() + 65536));
        }
        const ssize_t got = ReadSome(file.fd, bytes.data() + filled, size_t(bytes.size() - filled));
        if (got < 0)
            return {{}, ReadRefusal::Unreadable};
        if (got == 0)
            break;
        filled += got;
    }
    if (filled > limit)
        return {{}, ReadRefusal::TooLarge};
    bytes.resize(filled);
    return {std::move(bytes), ReadRefusal::None};
}

bool CopyUserFile(const QString& source, const QString& target)
{
    TellFileWork(target);
    FileDescriptor file;
    struct stat info {};
    if (OpenRegularFile(source, file, info) != ReadRefusal::None)
        return false;
    const std::unique_ptr<QSaveFile> out = OpenSaveFile(target);
    if (!out)
        return false;
    QByteArray chunk(1 << 20, Qt::Uninitialized);
    for (;;) {
        const ssize_t got = ReadSome(file.fd, chunk.data(), size_t(chunk.size()));
        if (got < 0 || (got > 0 && out->write(chunk.constData(), got) != got)) {
            out->cancelWriting();
            return false;
        }
        if (got == 0)
            return out->commit();
    }
}

bool IsRegularFileTarget(const QString& path)
{
    struct stat info {};
    const QByteArray native = QFile::encodeName(path);
    return !native.isEmpty() && ::stat(native.constData(), &info) == 0 && S_ISREG(info.st_mode);
}

QByteArray ReadWholeFile(const QString& path, bool* ok, qint64 limit, QByteArrayView start)
{
    FileBytes read = ReadUserFile(path, limit, start);
    if (ok)
        *ok = read.ok();
    return std::move(read.bytes);
}

QString SaveTarget(const QString& path)
{
    const QByteArray native = QFile::encodeName(path);
    if (native.isEmpty())
        return {};
    struct stat name {};
    if (::lstat(native.constData(), &name) != 0)
        return path; // a new file
    // Whatever the name leads to must be a regular file: a device or a pipe would be
    // replaced by a regular file, and so would a link to nothing.
    struct stat info {};
    if (::stat(native.constData(), &info) != 0 || !S_ISREG(info.st_mode))
        return {};
    if (!S_ISLNK(name.st_mode))
        return path;
    // The file the link names is replaced; the link stays.
    char* resolved = ::realpath(native.constData(), nullptr);
    if (!resolved)
        return {};
    const QString target = QFile::decodeName(resolved);
    ::free(resolved);
    return target;
}

bool WriteFileAtomically(const QString& path, const QByteArray& bytes)
{
    return WriteFileAtomically(path, [&](const PartWriter& write) { return write(bytes); });
}

bool WriteFileAtomically(const QString& path, const std::function<bool(const PartWriter& write)>& parts)
{
    TellFileWork(path);
    const std::unique_ptr<QSaveFile> file = OpenSaveFile(path);
    if (!file)
        return false;
    const PartWriter write = [&](QByteArrayView part) { return file->write(part.data(), part.size()) == part.size(); };
    if (!parts(write)) {
        file->cancelWriting();
        return false;
    }
    return file->commit();
}

void IgnoreFileSizeSignal()
{
    // The write then fails with EFBIG, the save says so and the old file stays.
    ::signal(SIGXFSZ, SIG_IGN);
}

void AskForLargePages(QByteArray& buffer)
{
#ifdef MADV_HUGEPAGE
    constexpr qsizetype kWorthIt = qsizetype(8) << 20;
    constexpr quintptr kLargePage = quintptr(2) << 20;
    if (buffer.size() < kWorthIt)
        return;
    const quintptr begin = (quintptr(buffer.data()) + kLargePage - 1) & ~(kLargePage - 1);
    const quintptr end = (quintptr(buffer.data()) + quintptr(buffer.size())) & ~(kLargePage - 1);
    if (end > begin)
        ::madvise(reinterpret_cast<void*>(begin), size_t(end - begin), MADV_HUGEPAGE);
#else
    Q_UNUSED(buffer);
#endif
}

namespace {

// A picture's pixels, and the thread handing over their pages ahead of its rows.
struct LargePixels {
    QByteArray bytes;
    std::atomic<bool> stop{false};
    std::thread ahead;
    ~LargePixels()
    {
        stop = true;
        if (ahead.joinable())
            ahead.join();
    }
};

// Has the system hand over the pages of bytes, from the first, a few large pages at a
// time, until all are or stop says so. A hint only: where the system does not do it,
// nothing happens (the pages come on their first touch).
void HandOverPages(const QByteArray& bytes, const std::atomic<bool>& stop)
{
#ifdef MADV_POPULATE_WRITE
    constexpr quintptr kStep = quintptr(8) << 20;
    constexpr quintptr kPage = 4096;
    const quintptr end = quintptr(bytes.constData()) + quintptr(bytes.size());
    for (quintptr at = quintptr(bytes.constData()) & ~(kPage - 1); at < end && !stop; at += kStep) {
        if (::madvise(reinterpret_cast<void*>(at), size_t(std::min(kStep, end - at)), MADV_POPULATE_WRITE) != 0)
            return;
    }
#else
    Q_UNUSED(bytes);
    Q_UNUSED(stop);
#endif
}

} // namespace

QImage LargePageImage(QSize size, QImage::Format format, bool aheadOfRows)
{
    if (size.isEmpty())
        return {};
    const qsizetype rowBytes = qsizetype(size.width()) * 4;
    auto* pixels = new LargePixels;
    pixels->bytes.resize(rowBytes * size.height());
    if (pixels->bytes.isEmpty()) {
        delete pixels;
        return {};
    }
    AskForLargePages(pixels->bytes);
    // Worth a thread only where the pages are many.
    constexpr qsizetype kAheadFrom = qsizetype(32) << 20;
    if (aheadOfRows && pixels->bytes.size() >= kAheadFrom)
        pixels->ahead = std::thread([pixels] { HandOverPages(pixels->bytes, pixels->stop); });
    return QImage(reinterpret_cast<uchar*>(pixels->bytes.data()), size.width(), size.height(), rowBytes, format,
                  [](void* kept) { delete static_cast<LargePixels*>(kept); }, pixels);
}
