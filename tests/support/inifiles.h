#pragma once
// INI documents read from and written to files, as the publish directory reads and
// writes its own.
#include <QByteArray>
#include <QString>
#include <optional>

#include "platform/files.h"
#include "platform/inifile.h"

// Reads an INI file within kPublishDirectoryFileLimit; ok is false when it could not
// be read or is damaged (the document is then empty).
inline IniDocument ReadIniFile(const QString& path, bool* ok = nullptr)
{
    bool readable = false;
    const QByteArray bytes = ReadWholeFile(path, &readable, kPublishDirectoryFileLimit);
    std::optional<IniDocument> document = readable ? IniDocument::Parse(bytes) : std::nullopt;
    if (ok)
        *ok = document.has_value();
    return document ? std::move(*document) : IniDocument();
}

// Writes the document whole through WriteFileAtomically; false on any failure (the
// old file then stays as it was).
inline bool WriteIniFile(const QString& path, const IniDocument& document)
{
    const std::optional<QByteArray> bytes = document.ToBytes();
    return bytes && WriteFileAtomically(path, *bytes);
}
