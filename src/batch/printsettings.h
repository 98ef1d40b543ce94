#pragma once
// The print layout's settings, kept between runs in config.xml in the per-user
// config folder:
//
//   <vevava><print><left>0</left><top>0</top><Trim_line>真</Trim_line>
//                  <def>默认</def><line>默认</line><ROWS>默认</ROWS></print></vevava>
//
// Every value is text as typed. Trim_line is "真" or "假" (cut marks); def is "默认"
// (default spacing) or "自定义" (custom); line holds the row spacing and ROWS the
// column spacing in custom mode, "默认" in default mode. A missing element reads as
// an empty text. A file that is not XML, has another root, is larger than
// kSettingsFileLimit or nests elements deeper than kMaxSettingsDepth reads as no file
// (the next save replaces it).
#include <QList>
#include <QPair>
#include <QString>

// The deepest nesting of elements a settings file may have; the program's own file
// nests three deep (vevava, print, the values).
inline constexpr int kMaxSettingsDepth = 16;

struct PrintSettings {
    QString left;
    QString top;
    QString trimLine;
    QString def;
    QString line;
    QString rows;
};

inline const QString kSettingOn = QStringLiteral("真");
inline const QString kSettingOff = QStringLiteral("假");
inline const QString kSpacingDefault = QStringLiteral("默认");
inline const QString kSpacingCustom = QStringLiteral("自定义");

// Full path of the settings file.
QString PrintSettingsPath();
// The stored settings; all empty when there is no readable file.
PrintSettings ReadPrintSettings();

// Stores the margins and the cut-mark switch ("真" when on, "假" when off).
void SavePrintMargins(const QString& left, const QString& top, bool cutMarks);
// Stores the spacing mode and the row (line) and column (ROWS) spacing texts unchanged.
void SavePrintSpacing(const QString& def, const QString& line, const QString& rows);

// Sets each key's text under vevava/print, creating what is missing and keeping every
// other element. A failed write is not shown to the user (it would come on every
// keystroke); it is logged with the path.
void StorePrintSettings(const QList<QPair<QString, QString>>& values);
