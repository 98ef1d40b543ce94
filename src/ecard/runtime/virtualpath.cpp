#include "ecard/runtime/virtualpath.h"

#include "ecard/runtime/packedstandin.h"
#include "platform/files.h"
#include "platform/inifile.h"

QString WorkingSchemaPath()
{
    return UserDataDir() + QStringLiteral("/temp.vtjg");
}

QString ResolveVirtualPath(const QString& path)
{
    const IniFile ini = IniFile::Load(WorkingSchemaPath());
    const int count = runtimepack::TextToInt(ini.Value(QStringLiteral("数量"), QStringLiteral("数量")));
    for (int i = 1; i <= count; ++i) {
        const QString section = QStringLiteral("位置") + QString::number(i);
        if (!ini.Contains(section, QStringLiteral("相对路径")))
            break;
        if (ini.Value(section, QStringLiteral("相对路径")) == path)
            return ini.Value(section, QStringLiteral("全路径"));
    }
    return {};
}

QString ResolveVirtualPathEitherWay(const QString& path)
{
    const QString found = ResolveVirtualPath(path);
    return found.isEmpty() ? ResolveVirtualPath(path + QLatin1Char('\\')) : found;
}
