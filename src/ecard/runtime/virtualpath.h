#pragma once
// Publish-directory paths as disk paths, through the directory's working file.
#include <QString>

// The publish directory's working file: the per-user data folder + "/temp.vtjg".
QString WorkingSchemaPath();
// The disk path listed for a publish-directory path (全路径 of the first entry whose
// 相对路径 equals it exactly); empty when the file, the count or the entry is missing.
// Entries are read from 位置1 up to the count, stopping at the first missing one.
// The file is read afresh on every call.
QString ResolveVirtualPath(const QString& path);
// The path as given, else with "\" appended (a file added singly to the directory).
QString ResolveVirtualPathEitherWay(const QString& path);
