/*
 * Walks a disk folder depth first with a stack of frames, one for each folder being listed, so
 * Step can stop after any number of items and carry on later. Open reads one folder's files and
 * sub-folders once, sorted. Step then hands those names out, and each time it lists a sub-folder
 * it pushes a frame for it.
 */
#include "ecard/runtime/publishscan.h"

#include <QDir>
#include <QFileInfo>

bool IsStorableDiskName(const QString& name)
{
    return !name.isEmpty() && !name.contains(QLatin1Char('\\')) && !name.contains(QLatin1Char('\r')) &&
           !name.contains(QLatin1Char('\n'));
}

FolderScan::FolderScan(const QString& folder)
{
    frames_.append(Open(folder));
}

FolderScan::Frame FolderScan::Open(const QString& folder)
{
    Frame frame;
    frame.folder = folder;
    const QDir dir(folder);
    const QDir::SortFlags order = QDir::Name | QDir::IgnoreCase;
    // A name that also reports itself as a folder is left out of the files; a name the virtual
    // paths cannot hold is dropped here and in the folder list below.
    for (const QFileInfo& info : dir.entryInfoList(QDir::Files | QDir::Hidden, order))
        if (IsStorableDiskName(info.fileName()) && !info.isDir())
            frame.files.append(info.fileName());
    for (const QFileInfo& info : dir.entryInfoList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot, order))
        if (IsStorableDiskName(info.fileName()) && !info.fileName().startsWith(QLatin1Char('.')) && !info.isSymLink())
            frame.folders.append(info.fileName());
    return frame;
}

bool FolderScan::Step(int limit, QStringList& listed)
{
    int done = 0;
    while (!frames_.isEmpty() && done < limit) {
        Frame& top = frames_.last();
        const QDir dir(top.folder);
        if (top.nextFile < top.files.size()) {
            listed.append(dir.filePath(top.files[top.nextFile++]));
            ++done;
        } else if (top.nextFolder < top.folders.size()) {
            const QString sub = dir.filePath(top.folders[top.nextFolder++]);
            listed.append(sub);
            ++done;
            // The new frame is handled before the rest of this folder, which gives the depth-first
            // order. For example, files a and b and folder c list as a, b, c, then everything
            // inside c.
            frames_.append(Open(sub)); // invalidates top
        } else {
            frames_.removeLast();
        }
    }
    return !frames_.isEmpty();
}
