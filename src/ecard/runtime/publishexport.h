#pragma once
// Output of an electronic card: the project file, every file the publish directory
// lists (at its path in the directory) and a directory file that lists them where
// they were written, all in one folder the user picks.
#include <QString>
#include <QStringList>
#include <functional>

#include "ecard/runtime/publishdir.h"

// The parts of an entry's path as a path below an output folder: one trailing "\"
// dropped, split at "\"; empty when a part is empty, ".", "..", holds "/", CR or LF,
// or the path starts at a drive ("C:").
QStringList OutputPathParts(const QString& relativePath);

struct ExportReport {
    QStringList written; // output paths below the folder, "\" between parts
    QStringList failed;  // what could not be written, with the reason
};

// Creates the folders and copies the files of entries below folder (fixed entries are
// only names and are passed over). Only regular files are copied, never through a
// link; an existing file is replaced only when mayReplace(path) says so. outputs
// receives the entries as written, with their output paths as disk paths.
ExportReport ExportPublishedFiles(const PublishEntryList& entries, const QString& folder,
                                  const std::function<bool(const QString&)>& mayReplace,
                                  PublishEntryList* outputs = nullptr);

// The designer's "输出电子名片": asks for a name and a folder, writes name.vte, the
// directory's files and name.vtjg, and reports what was written and what failed.
// Every question (each file to replace) is asked first; then the files are written
// beside the window (RunFileWork), a progress window counting them.
void ExportECard();
