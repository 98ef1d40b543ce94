#include "platform/inifile.h"

#include "platform/files.h"
#include "platform/textcodec.h"

IniFile IniFile::Parse(const QByteArray& bytes)
{
    IniFile ini;
    const QString text = FromGb(bytes);
    QString section;
    for (QString line : text.split(QLatin1Char('\n'))) {
        line = line.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char(';')) || line.startsWith(QLatin1Char('#')))
            continue;
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            section = line.mid(1, line.size() - 2).trimmed();
            continue;
        }
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq <= 0)
            continue;
        const QString key = line.left(eq).trimmed();
        QString value = line.mid(eq + 1).trimmed();
        if (value.size() >= 2 && value.startsWith(QLatin1Char('"')) && value.endsWith(QLatin1Char('"')))
            value = value.mid(1, value.size() - 2);
        QHash<QString, QString>& keys = ini.sections_[section];
        if (!keys.contains(key))
            keys.insert(key, value);
    }
    return ini;
}

IniFile IniFile::Load(const QString& path)
{
    bool ok = false;
    const QByteArray bytes = ReadWholeFile(path, &ok);
    return ok ? Parse(bytes) : IniFile();
}

bool IniFile::Contains(const QString& section, const QString& key) const
{
    const auto it = sections_.constFind(section);
    return it != sections_.constEnd() && it->contains(key);
}

QString IniFile::Value(const QString& section, const QString& key) const
{
    const auto it = sections_.constFind(section);
    return it == sections_.constEnd() ? QString() : it->value(key);
}
