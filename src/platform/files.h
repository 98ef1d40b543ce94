#pragma once
// Where the program's files live, and whole-file reads and writes.
#include <QByteArray>
#include <QString>
#include <QTemporaryDir>
#include <memory>

// Folder of the executable; read-only data (templates, pictures, help) lies here.
QString ProgramDir();
// A path below the program folder.
QString ProgramPath(const QString& relative);
// Per-user folders for what the program writes for itself; created when missing.
QString UserConfigDir();
QString UserDataDir();
// A fresh private temporary folder, removed when the object goes.
std::unique_ptr<QTemporaryDir> FreshTempDir();
// Reads a whole file; ok tells whether it could be read.
QByteArray ReadWholeFile(const QString& path, bool* ok = nullptr);
// Writes a whole file through a temporary file that replaces the target only when
// everything was written: the old file stays intact on any failure.
bool WriteFileAtomically(const QString& path, const QByteArray& bytes);
