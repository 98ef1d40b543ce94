/*
 * Tries the path as given, and only when that finds nothing, tries it again with "\" appended.
 */
#include "ecard/runtime/virtualpath.h"

#include "ecard/runtime/publishdir.h"

QString ResolveVirtualPathEitherWay(const QString& path)
{
    const QString found = ResolveVirtualPath(path);
    return found.isEmpty() ? ResolveVirtualPath(path + QLatin1Char('\\')) : found;
}
