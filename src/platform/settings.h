#pragma once
// The program's own per-user settings file (INI) in the per-user config folder.
#include <QSettings>
#include <QString>
#include <memory>

QString UserSettingsPath();
std::unique_ptr<QSettings> OpenUserSettings();
