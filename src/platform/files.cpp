#include "platform/files.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QStandardPaths>
#include <algorithm>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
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

} // namespace

FileBytes ReadUserFile(const QString& path, qint64 limit)
{
    const QByteArray native = QFile::encodeName(path);
    // Looked at before opening, so no device is ever opened; the opened descriptor
    // is checked again, so a name swapped in between gains nothing.
    struct stat info {};
    if (native.isEmpty() || ::stat(native.constData(), &info) != 0)
        return {{}, native.isEmpty() ? ReadRefusal::Missing : RefusalFor(errno)};
    if (!S_ISREG(info.st_mode))
        return {{}, ReadRefusal::NotRegular};
    if (info.st_size > limit)
        return {{}, ReadRefusal::TooLarge};

    FileDescriptor file;
    file.fd = ::open(native.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (file.fd < 0)
        return {{}, RefusalFor(errno)};
    if (::fstat(file.fd, &info) != 0)
        return {{}, ReadRefusal::Unreadable};
    if (!S_ISREG(info.st_mode))
        return {{}, ReadRefusal::NotRegular};
    if (info.st_size > limit)
        return {{}, ReadRefusal::TooLarge};

    // Reads to the end, so a file that grew since fstat is read whole too, but never
    // beyond the limit.
    QByteArray bytes(qsizetype(info.st_size), Qt::Uninitialized);
    qsizetype filled = 0;
    for (;;) {
        if (filled == bytes.size()) {
            if (bytes.size() > limit)
                return {{}, ReadRefusal::TooLarge};
            bytes.resize(std::min<qsizetype>(qsizetype(limit) + 1, bytes.size() + 65536));
        }
        const ssize_t got = ::read(file.fd, bytes.data() + filled, size_t(bytes.size() - filled));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return {{}, ReadRefusal::Unreadable};
        if (got == 0)
            break;
        filled += got;
    }
    if (filled > limit)
        return {{}, ReadRefusal::TooLarge};
    bytes.resize(filled);
    return {bytes, ReadRefusal::None};
}

bool IsRegularFileTarget(const QString& path)
{
    struct stat info {};
    const QByteArray native = QFile::encodeName(path);
    return !native.isEmpty() && ::stat(native.constData(), &info) == 0 && S_ISREG(info.st_mode);
}

QByteArray ReadWholeFile(const QString& path, bool* ok, qint64 limit)
{
    FileBytes read = ReadUserFile(path, limit);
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
    const QString target = SaveTarget(path);
    if (target.isEmpty())
        return false;
    QSaveFile file(target);
    // Unbuffered, so a short write (disk full, size limit) shows in write()'s count:
    // a buffered flush inside commit() can lose it and report success.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return false;
    if (file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

void IgnoreFileSizeSignal()
{
    // The write then fails with EFBIG, the save says so and the old file stays.
    ::signal(SIGXFSZ, SIG_IGN);
}
