#include "platform/settings.h"

#include <QDir>

#include "platform/files.h"

QString UserSettingsPath()
{
    return QDir(UserConfigDir()).filePath(QStringLiteral("settings.ini"));
}

std::unique_ptr<QSettings> OpenUserSettings()
{
    return std::make_unique<QSettings>(UserSettingsPath(), QSettings::IniFormat);
}
