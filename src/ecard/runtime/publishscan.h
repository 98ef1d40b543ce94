#pragma once
// Lists what a disk folder holds, a little at a time, so a window can show progress
// and stop it between two steps.
//
// The order is depth first: a folder's files, then for each sub-folder its path and
// its whole listing before the next sub-folder; each level sorted by name without
// regard to letter case. Sub-folders whose names begin with "." are skipped with
// their contents (dot-files are kept), links to folders are neither listed nor
// entered, and names our virtual paths cannot hold ("\", CR, LF) are skipped.
#include <QList>
#include <QString>
#include <QStringList>

// True when a disk item's name can become part of a virtual path.
bool IsStorableDiskName(const QString& name);

class FolderScan {
public:
    // folder: the disk folder whose contents are listed (it is not listed itself).
    explicit FolderScan(const QString& folder);

    // Lists up to limit more items, appending their disk paths to listed; false once
    // everything was listed.
    bool Step(int limit, QStringList& listed);

private:
    struct Frame {
        QString folder;
        QStringList files;
        QStringList folders;
        qsizetype nextFile = 0;
        qsizetype nextFolder = 0;
    };
    static Frame Open(const QString& folder);

    QList<Frame> frames_;
};
