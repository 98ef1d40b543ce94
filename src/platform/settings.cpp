#include "platform/settings.h"

#include <QDir>
#include <QFileInfo>

#include "platform/dialogs.h"
#include "platform/files.h"
#include "platform/programstate.h"

namespace {

// Whether the user was told in this run that the settings file cannot be read.
bool userTold = false;
[[maybe_unused]] const bool kRegistered = RegisterStateReset([] { userTold = false; });

bool NamePresent(const QString& path)
{
    // A link to nothing is there too: the user made it and expects it to be read.
    return QFileInfo(path).exists() || QFileInfo(path).isSymLink();
}

} // namespace

QString UserSettingsPath()
{
    return QDir(UserConfigDir()).filePath(QStringLiteral("settings.ini"));
}

bool SettingsUnreadable()
{
    const QString path = UserSettingsPath();
    if (!NamePresent(path))
        return false;
    if (!ReadUserFile(path, kSettingsFileLimit).ok())
        return true;
    QSettings settings(path, QSettings::IniFormat);
    settings.allKeys();
    return settings.status() != QSettings::NoError;
}

std::unique_ptr<QSettings> OpenUserSettings()
{
    // Without a file name the settings live in memory: a pipe in the file's place
    // never blocks the program and nothing replaces what the user put there.
    if (SettingsUnreadable())
        return std::make_unique<QSettings>(QString(), QSettings::IniFormat);
    return std::make_unique<QSettings>(UserSettingsPath(), QSettings::IniFormat);
}

QString ProjectKeySetting()
{
    return OpenUserSettings()->value(QStringLiteral("project/key")).toString();
}

bool TellIfSettingsUnreadable()
{
    if (!SettingsUnreadable())
        return false;
    if (!userTold) {
        userTold = true;
        ShowMessage(QStringLiteral("无法读取设置文件:\r\n") + QDir::toNativeSeparators(UserSettingsPath()) +
                        QStringLiteral("\r\n本次运行将使用默认设置(包括默认的项目密钥)。"),
                    QStringLiteral("提示"));
    }
    return true;
}
