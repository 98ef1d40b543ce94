#include "platform/files.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QStandardPaths>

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

QByteArray ReadWholeFile(const QString& path, bool* ok)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (ok)
            *ok = false;
        return {};
    }
    QByteArray bytes = file.readAll();
    if (ok)
        *ok = file.error() == QFileDevice::NoError;
    return bytes;
}

bool WriteFileAtomically(const QString& path, const QByteArray& bytes)
{
    QSaveFile file(path);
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
