#pragma once
// Publish-directory paths as disk paths, through the directory's working file
// (WorkingSchemaPath and ResolveVirtualPath live with the directory model).
#include <QString>

#include "ecard/runtime/publishdir.h"

// The path as given, else with "\" appended (a file added singly to the directory).
QString ResolveVirtualPathEitherWay(const QString& path);
