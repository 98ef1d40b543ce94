#include "shell/folderlisting.h"

#include <QDir>
#include <algorithm>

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
    const QStringList files = QDir(folder).entryList(QDir::Files | QDir::Hidden);
    for (const QString& name : files)
        if (filters.isEmpty() || QDir::match(filters, name)) // QDir::match ignores case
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
