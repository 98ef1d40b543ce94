#pragma once
// INI files in the Chinese code page (GB18030), as the publish directory keeps its
// working file. Qt's QSettings reads INI files as UTF-8 only and escapes non-ASCII
// section names when it writes, so these files go through this reader instead.
//
// Lines are "[section]" or "key=value"; ";" and "#" start comment lines. Sections and
// keys are matched exactly; a value is trimmed, then one pair of surrounding '"' is
// removed. A key repeated in one section: the first one counts.
#include <QByteArray>
#include <QHash>
#include <QString>

class IniFile {
public:
    static IniFile Parse(const QByteArray& bytes);
    // A missing or unreadable file reads as an empty one.
    static IniFile Load(const QString& path);

    bool Contains(const QString& section, const QString& key) const;
    // The value; empty when the key is absent.
    QString Value(const QString& section, const QString& key) const;

private:
    QHash<QString, QHash<QString, QString>> sections_;
};
