/*
 * Keeps the publish directory as a flat list of entries in gPublishEntries, each with a path
 * relative to the directory root using "\\" separators. The list is read and written as an INI
 * document: a count section, then one numbered "位置" section per entry. Path helpers split a
 * relative path into folder and name and act on every entry under an item, so renames and removals
 * carry whole subtrees. The working copy lives in temp.vtjg in the user data folder, which
 * ResolveVirtualPath reads afresh to map a directory path to its stored disk path.
 */
#include "ecard/runtime/publishdir.h"

#include <QFileInfo>
#include <QHash>
#include <cmath>
#include <limits>

#include "ecard/runtime/state.h"
#include "platform/files.h"
#include "platform/inifile.h"
#include "platform/programstate.h"

PublishEntryList gPublishEntries;
// The folder being shown, as a relative path; "" is the root.
QString gPublishDirLocation;
int32_t gPublishDirDepth = 0;
// SaveWorkingSchema writes the working file only when this is 1.
int32_t gPublishDirChanged = 0;
QStringList gScanPaths;

namespace {

// Empties all five globals together, so each test and each program start begins with an empty
// directory.
void ResetPublishState()
{
    gPublishEntries.clear();
    gPublishDirLocation.clear();
    gPublishDirDepth = 0;
    gPublishDirChanged = 0;
    gScanPaths.clear();
}

[[maybe_unused]] const bool kRegistered = RegisterStateReset(&ResetPublishState);

const QString kCountSection = QStringLiteral("数量");
const QString kCountKey = QStringLiteral("数量");
const QString kIsFolderKey = QStringLiteral("是否目录");
const QString kDepthKey = QStringLiteral("框架数值");
const QString kRelativeKey = QStringLiteral("相对路径");
const QString kFullKey = QStringLiteral("全路径");

// Sections are numbered from 1: the first entry is stored under "位置1".
QString EntrySection(qsizetype position)
{
    return QStringLiteral("位置") + QString::number(position);
}

const QChar kSep = QLatin1Char('\\');

// Passing both sides through this makes "a\\b" and "a\\b\\" compare equal.
QString WithSeparator(const QString& path)
{
    return path.endsWith(kSep) ? path : path + kSep;
}

// A number stored as text: truncated toward zero and clamped into the 32-bit range;
// nullopt when the text is no number.
std::optional<int32_t> StoredNumber(const std::optional<QString>& text)
{
    if (!text)
        return std::nullopt;
    bool ok = false;
    const double value = text->trimmed().toDouble(&ok);
    if (!ok || std::isnan(value))
        return std::nullopt;
    // The bounds are tested on the double before converting, because casting a value outside the
    // int32 range is undefined; "3e9" gives INT32_MAX.
    if (value >= double(std::numeric_limits<int32_t>::max()))
        return std::numeric_limits<int32_t>::max();
    if (value <= double(std::numeric_limits<int32_t>::min()))
        return std::numeric_limits<int32_t>::min();
    return int32_t(std::trunc(value));
}

// A file entry that keeps its disk path in the file (folders and fixed entries do not).
bool StoresDiskPath(const PublishEntry& entry)
{
    return entry.isDirectory != 1 && !IsFixedEntryName(entry.relativePath);
}

} // namespace

const QString kTooManyEntriesMessage = QStringLiteral("发布目录最多容纳%1项,每个文件夹最多%2项,无法再添加")
                                           .arg(kMaxPublishEntries)
                                           .arg(kMaxPublishEntriesPerFolder);

// Two bounds apply: the total count, and the count per containing folder as EntryFolder gives it.
// Root entries count under the empty folder.
bool WithinEntryBounds(const PublishEntryList& entries)
{
    if (entries.size() > kMaxPublishEntries)
        return false;
    QHash<QString, qsizetype> perFolder;
    for (const PublishEntry& e : entries)
        if (++perFolder[EntryFolder(e.relativePath)] > kMaxPublishEntriesPerFolder)
            return false;
    return true;
}

const QStringList& FixedEntryNames()
{
    static const QStringList names = {QStringLiteral("Autorun.exe"), QStringLiteral("Autorun.inf"),
                                      QStringLiteral("Autorun.vtepro")};
    return names;
}

bool IsFixedEntryName(const QString& relativePath)
{
    // Matches the whole relative path exactly and with letter case, so only root-level names are
    // fixed; "x\\Autorun.exe" is an ordinary file.
    return FixedEntryNames().contains(relativePath);
}

// Drops one trailing separator first: "a\\b\\" and "a\\b" both give "b", and the root-level
// "c.txt" gives itself.
QString EntryName(const QString& relativePath)
{
    QString path = relativePath;
    if (path.endsWith(kSep) || path.endsWith(QLatin1Char('/')))
        path.chop(1);
    return path.mid(path.lastIndexOf(kSep) + 1);
}

// The search starts one character before the end, so a folder's own trailing "\\" is skipped:
// "a\\b\\" and "a\\c.txt" both give "a\\", and root entries give "".
QString EntryFolder(const QString& relativePath)
{
    if (relativePath.size() < 2)
        return QString();
    const qsizetype last = relativePath.lastIndexOf(kSep, relativePath.size() - 2);
    return last < 0 ? QString() : relativePath.left(last + 1);
}

// Names are compared exactly, so "A" and "a" differ. location must be in the form EntryFolder
// returns: ending in "\\", or "" for the root.
bool IsNameFree(const PublishEntryList& entries, const QString& location, const QString& name)
{
    for (const PublishEntry& e : entries)
        if (EntryFolder(e.relativePath) == location && EntryName(e.relativePath) == name)
            return false;
    return true;
}

bool IsNameFree(const QString& name)
{
    return IsNameFree(gPublishEntries, gPublishDirLocation, name);
}

// True for the item itself or anything under it: with location "a\\" and item "b", the paths
// "a\\b", "a\\b\\" and "a\\b\\c" belong, but "a\\bc" does not.
bool BelongsToItem(const QString& relativePath, const QString& location, const QString& item)
{
    const QString p = location + item;
    return relativePath == p || relativePath.startsWith(p + kSep);
}

int RemoveItemEntries(PublishEntryList& entries, const QString& location, const QString& item)
{
    // Returns how many entries were removed, the item together with everything under it.
    return int(entries.removeIf([&](const PublishEntry& e) { return BelongsToItem(e.relativePath, location, item); }));
}

int RenameItemEntries(PublishEntryList& entries, const QString& location, const QString& oldName,
                      const QString& newName)
{
    // Only the leading location plus oldName is replaced and the rest is kept: renaming "b" to "d"
    // in "a\\" turns "a\\b\\c" into "a\\d\\c".
    const qsizetype oldLength = location.size() + oldName.size();
    int changed = 0;
    for (PublishEntry& e : entries) {
        if (!BelongsToItem(e.relativePath, location, oldName))
            continue;
        e.relativePath = location + newName + e.relativePath.mid(oldLength);
        ++changed;
    }
    return changed;
}

// Both sides get a trailing separator, so a folder matches whether or not it was stored with one.
// The result is 0 when no entry matches.
int32_t ItemIsDirectory(const PublishEntryList& entries, const QString& location, const QString& item)
{
    const QString wanted = WithSeparator(location + item);
    for (const PublishEntry& e : entries)
        if (WithSeparator(e.relativePath) == wanted)
            return e.isDirectory;
    return 0;
}

QList<const PublishEntry*> EntriesIn(const PublishEntryList& entries, const QString& location)
{
    QList<const PublishEntry*> shown;
    for (const PublishEntry& e : entries)
        if (EntryFolder(e.relativePath) == location)
            shown.append(&e);
    return shown;
}

// Returns nullopt when the list breaks either bound, so no file is written that
// ReadDirectorySchema would refuse.
std::optional<QByteArray> BuildDirectorySchema(const PublishEntryList& entries)
{
    if (!WithinEntryBounds(entries))
        return std::nullopt;
    IniDocument document;
    document.SetValue(kCountSection, kCountKey, QString::number(entries.size()));
    for (qsizetype i = 0; i < entries.size(); ++i) {
        const PublishEntry& e = entries[i];
        const QString section = EntrySection(i + 1);
        document.SetValue(section, kIsFolderKey, QString::number(e.isDirectory));
        document.SetValue(section, kDepthKey, QString::number(e.depth));
        document.SetValue(section, kRelativeKey, e.relativePath);
        // On reading, folders get the program folder and fixed entries get their own name as full
        // path, so neither needs a stored path.
        if (StoresDiskPath(e))
            document.SetValue(section, kFullKey, e.fullPath);
    }
    return document.ToBytes();
}

std::optional<PublishEntryList> ReadDirectorySchema(const QByteArray& bytes, const QString& programDir)
{
    const std::optional<IniDocument> read = IniDocument::Parse(bytes);
    if (!read)
        return std::nullopt;
    const IniDocument& document = *read;
    // A count that is missing or not a number fails the whole read; a negative count reads no
    // entries.
    const std::optional<int32_t> count = StoredNumber(document.Value(kCountSection, kCountKey));
    if (!count)
        return std::nullopt;
    PublishEntryList entries;
    // The count is only a bound: reading ends at the first section that is not there.
    for (int32_t i = 1; i <= *count; ++i) {
        const QString section = EntrySection(i);
        if (!document.HasSection(section))
            break;
        // Checked before appending, so a file with more sections than the limit fails instead of
        // being cut short.
        if (entries.size() == kMaxPublishEntries)
            return std::nullopt;
        PublishEntry e;
        e.relativePath = document.Text(section, kRelativeKey);
        // Missing or bad numbers read as 0, and depth is never below 0.
        e.depth = std::max<int32_t>(0, StoredNumber(document.Value(section, kDepthKey)).value_or(0));
        e.isDirectory = StoredNumber(document.Value(section, kIsFolderKey)).value_or(0);
        if (e.isDirectory == 1)
            e.fullPath = programDir;
        else if (IsFixedEntryName(e.relativePath))
            e.fullPath = e.relativePath;
        else
            e.fullPath = document.Text(section, kFullKey);
        entries.append(e);
    }
    // The per-folder bound can only be checked once the whole list has been read.
    if (!WithinEntryBounds(entries))
        return std::nullopt;
    return entries;
}

QString WorkingSchemaPath()
{
    return UserDataDir() + QStringLiteral("/temp.vtjg");
}

void ClearDirectory()
{
    gPublishEntries.clear();
    gScanPaths.clear();
}

void AddFixedEntries()
{
    // Appends the three fixed names as root entries without checking for ones already there.
    for (const QString& name : FixedEntryNames())
        gPublishEntries.append(PublishEntry{name, 0, name, 0});
}

std::optional<PublishEntryList> ReadDirectorySchemaFile(const QString& path)
{
    bool readable = false;
    // Reading stops at kPublishDirectoryFileLimit; a file that cannot be read gives nullopt.
    const QByteArray bytes = ReadWholeFile(path, &readable, kPublishDirectoryFileLimit);
    return readable ? ReadDirectorySchema(bytes, ProgramDir()) : std::nullopt;
}

// On success the view goes back to the root (empty location, depth 0). On failure, entries and the
// view are left as they were.
bool LoadDirectorySchema(const QString& path, PublishEntryList& entries)
{
    std::optional<PublishEntryList> read = ReadDirectorySchemaFile(path);
    if (!read)
        return false;
    entries = std::move(*read);
    gPublishDirLocation.clear();
    gPublishDirDepth = 0;
    return true;
}

bool SaveDirectorySchema(const QString& path, const PublishEntryList& entries)
{
    const std::optional<QByteArray> bytes = BuildDirectorySchema(entries);
    return bytes && WriteFileAtomically(path, *bytes);
}

bool SaveWorkingSchema()
{
    // The in-memory list and scan paths are cleared whether or not the write succeeded; the result
    // only reports the write.
    const bool saved = gPublishDirChanged != 1 || SaveDirectorySchema(WorkingSchemaPath());
    gScanPaths.clear();
    gPublishEntries.clear();
    return saved;
}

QString ResolveVirtualPath(const QString& path)
{
    // Reads the working file on each call rather than gPublishEntries, which SaveWorkingSchema
    // empties.
    const std::optional<PublishEntryList> entries = ReadDirectorySchemaFile(WorkingSchemaPath());
    if (!entries)
        return QString();
    // The first exact match decides. A folder or fixed entry gives "" because it has no stored
    // disk path.
    for (const PublishEntry& e : *entries)
        if (e.relativePath == path)
            return StoresDiskPath(e) ? e.fullPath : QString();
    return QString();
}

QString ResolveVirtualPathEitherWay(const QString& path)
{
    const QString found = ResolveVirtualPath(path);
    // An empty first result, whether from no match or from an entry with no disk path, leads to a
    // second lookup with "\\" appended.
    return found.isEmpty() ? ResolveVirtualPath(path + kSep) : found;
}
