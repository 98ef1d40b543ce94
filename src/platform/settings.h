#pragma once
// The program's own per-user settings file (INI) in the per-user config folder.
#include <QSettings>
#include <QString>
#include <memory>

QString UserSettingsPath();
// The settings of the user's file. While the file cannot be read (see below) they are
// empty and kept in memory only: the file is neither waited on nor replaced.
std::unique_ptr<QSettings> OpenUserSettings();

// True when the settings file is there (even as a link to nothing) but cannot be read
// as settings: not a regular file, too large, no permission, or not INI. Its
// settings, the project key among them, are then not in force.
bool SettingsUnreadable();

// The setting "project/key": the project key text of this site, empty when the setting
// is missing or not in force (the cipher then keeps its built-in key). Start-up reads
// it once and hands it to the cipher (SetProjectKey).
QString ProjectKeySetting();
// When the settings file cannot be read and the user has not yet been told in this
// run, says so in a "提示" box naming the file. Start-up calls it, and every save of
// a project calls it before writing, so no project is written with the built-in key
// before the user has seen why. Returns SettingsUnreadable().
bool TellIfSettingsUnreadable();
