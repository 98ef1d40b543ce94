#include "shell/folderlisting.h"

#include <QDir>
#include <algorithm>

#include "platform/files.h"

QStringList SortedByName(QStringList names)
{
    std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
        const int order = a.compare(b, Qt::CaseInsensitive);
        return order != 0 ? order < 0 : a < b;
    });
    return names;
}

QStringList ListFilesMatching(const QString& folder, const QString& patterns)
{
    const QStringList filters = patterns.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    QStringList names;
    const QDir dir(folder);
    // System entries too, so links are seen; only those that lead to a regular file
    // are offered (never a pipe, a device, a folder or a link to nothing).
    const QStringList files = dir.entryList(QDir::Files | QDir::System | QDir::Hidden);
    for (const QString& name : files)
        if ((filters.isEmpty() || QDir::match(filters, name)) // QDir::match ignores case
            && IsRegularFileTarget(dir.filePath(name)))
            names << name;
    return SortedByName(names);
}

QStringList ListFilesWithExtension(const QString& folder, const QString& ext)
{
    return ListFilesMatching(folder, QStringLiteral("*.") + ext);
}

QStringList ListSubfolders(const QString& root)
{
    return SortedByName(QDir(root).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden));
}
