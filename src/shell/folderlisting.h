#pragma once
// Folder listings as the user sees them: names sorted ignoring case, file patterns
// compared ignoring case ("X.VTB" is a project file too).
#include <QStringList>

// Names sorted by name ignoring case (names differing only in case keep a fixed order).
QStringList SortedByName(QStringList names);
// Names (no folder) of the files in folder matching any of patterns ("*.jpg;*.gif"
// or a list), sorted; only entries that are, or link to, regular files. Empty when
// the folder is missing.
QStringList ListFilesMatching(const QString& folder, const QString& patterns);
// Names of the files "*.ext" in folder.
QStringList ListFilesWithExtension(const QString& folder, const QString& ext);
// Names of the sub-folders of root, sorted.
QStringList ListSubfolders(const QString& root);
