#pragma once
// The virtual publish directory: the tree of files and folders that ships with an
// electronic card, kept as one flat list of entries, and its directory file (.vtjg,
// an INI file in GB18030).
//
// Virtual paths use "\" between their parts and never start with one; disk paths are
// native. Entries made in different ways take different path forms:
//   a folder made in the window      "docs\"          fullPath: the program folder
//   one file added from disk         "docs\a.txt\"    fullPath: the file
//   a folder added from disk         "pics\"          fullPath: the folder + "/"
//   what a folder scan found in it   "pics\sub\b.png" fullPath: the item
//   the three fixed entries          "Autorun.exe"    fullPath: the same bare name
// Every routine accepts them all: an entry's name drops one trailing "\" or "/" and
// takes what follows the last "\"; all comparisons are exact and case-sensitive.
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>

#include "ecard/runtime/state.h"

struct PublishEntry {
    QString relativePath;
    int32_t depth = 0;
    QString fullPath;
    int32_t isDirectory = 0; // 1 folder; any other value reads as a file

    bool operator==(const PublishEntry&) const = default;
};
using PublishEntryList = QList<PublishEntry>;

// The most entries a publish directory holds, in all and directly in one folder (the
// fixed entries count too). A card ships a few dozen files; a directory beyond either
// bound is not made by the window, not written, and refused when read.
inline constexpr qsizetype kMaxPublishEntries = 10000;
inline constexpr qsizetype kMaxPublishEntriesPerFolder = 2000;
// What the window says when an addition would go beyond them.
extern const QString kTooManyEntriesMessage;
// Whether entries stay within both bounds.
bool WithinEntryBounds(const PublishEntryList& entries);

// The three reserved entries at the root of every new directory.
const QStringList& FixedEntryNames();
bool IsFixedEntryName(const QString& relativePath);

// The name of an entry path and the folder it lies in ("" the root, else ending "\").
QString EntryName(const QString& relativePath);
QString EntryFolder(const QString& relativePath);
// True when no entry lies directly in location with that name.
bool IsNameFree(const PublishEntryList& entries, const QString& location, const QString& name);
bool IsNameFree(const QString& name);

// The entries of an item shown in location: with P = location + item, the entry P,
// P + "\" and everything below P + "\".
bool BelongsToItem(const QString& relativePath, const QString& location, const QString& item);
// Removes the item's entries; returns how many went.
int RemoveItemEntries(PublishEntryList& entries, const QString& location, const QString& item);
// Gives the item's entries the new name in place of the old one (only that part of
// each path changes); returns how many changed.
int RenameItemEntries(PublishEntryList& entries, const QString& location, const QString& oldName,
                      const QString& newName);
// isDirectory of the first entry that is the item (compared with a trailing "\").
int32_t ItemIsDirectory(const PublishEntryList& entries, const QString& location, const QString& item);
// The names of the entries that lie directly in location, in list order, with the
// entries themselves.
QList<const PublishEntry*> EntriesIn(const PublishEntryList& entries, const QString& location);

// The directory file's bytes; nullopt when an entry cannot be stored (a path with a
// line break in it) or the entries go beyond the bounds.
std::optional<QByteArray> BuildDirectorySchema(const PublishEntryList& entries);
// The entries of a directory file; folders get programDir as their disk path, the
// fixed names their own name. Reading stops at the first section that is missing.
// nullopt when the file has no readable count, is damaged or lists more entries than
// the bounds allow.
std::optional<PublishEntryList> ReadDirectorySchema(const QByteArray& bytes, const QString& programDir);

// The working copy that carries the directory between openings of its window and
// that the test run reads.
QString WorkingSchemaPath();

// Empties gPublishEntries and gScanPaths.
void ClearDirectory();
// Appends the three fixed entries to gPublishEntries.
void AddFixedEntries();
// The entries of the directory file at path (see ReadDirectorySchema, with the
// program folder); nullopt when it cannot be read or has no readable count.
std::optional<PublishEntryList> ReadDirectorySchemaFile(const QString& path);
// Replaces entries by those of the file at path; the location goes back to the root
// and the depth to 0. A file that cannot be read or has no readable count changes
// nothing and gives false.
bool LoadDirectorySchema(const QString& path, PublishEntryList& entries);
// Writes entries to path, whole and atomically; true when it was written.
bool SaveDirectorySchema(const QString& path, const PublishEntryList& entries = gPublishEntries);
// Writes the working copy when something changed, then empties the lists; false when
// that write failed.
bool SaveWorkingSchema();

// The disk path the working copy lists for a virtual path exactly as given; "" when
// it lists none or the entry is a folder or a fixed entry.
QString ResolveVirtualPath(const QString& path);
// The same for the path as given, else with "\" appended (a file added singly to the
// directory).
QString ResolveVirtualPathEitherWay(const QString& path);
