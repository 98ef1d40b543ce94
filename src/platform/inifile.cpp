/*
 * Reads and writes an INI text held as GB-coded bytes: Parse splits it into ordered sections of
 * key/value entries, and ToBytes writes them back with CRLF line ends. Each section and entry list
 * has a map from its ASCII upper-cased name to its position, so lookups ignore ASCII case while
 * names keep the spelling first seen. ToBytes refuses any name or value that would not read back
 * as written.
 */
#include "platform/inifile.h"

#include "platform/textcodec.h"

namespace {

// Names match without regard to ASCII letter case.
QString Folded(const QString& name)
{
    return AsciiUpper(name);
}

bool HasLineBreak(const QString& text)
{
    return text.contains(QLatin1Char('\r')) || text.contains(QLatin1Char('\n'));
}

bool IsEnclosedInQuotes(const QString& text)
{
    return text.size() >= 2 && text.startsWith(QLatin1Char('"')) && text.endsWith(QLatin1Char('"'));
}

// Outer spaces go first, then one pair of enclosing quotes, so a raw ` " a " ` reads as ` a ` with
// its inner spaces kept.
QString ValueAsRead(const QString& raw)
{
    QString value = raw.trimmed();
    if (IsEnclosedInQuotes(value))
        value = value.mid(1, value.size() - 2);
    return value;
}

// Quotes exactly the values ValueAsRead would change: ` a` is written as `" a"`, and `"x"` as
// `""x""`, and each reads back as given.
QString ValueAsWritten(const QString& value)
{
    if (value != value.trimmed() || IsEnclosedInQuotes(value))
        return QLatin1Char('"') + value + QLatin1Char('"');
    return value;
}

} // namespace

std::optional<IniDocument> IniDocument::Parse(const QByteArray& bytes)
{
    IniDocument document;
    const QString text = FromGb(bytes);
    Section* current = nullptr;
    qsizetype start = 0;
    // The <= reads the text after the last line break as a line too. A CRLF pair yields an empty
    // line after the CR, which is skipped.
    while (start <= text.size()) {
        // A line ends at CR or LF, so no name or value ever holds one.
        qsizetype end = start;
        while (end < text.size() && text[end] != QLatin1Char('\n') && text[end] != QLatin1Char('\r'))
            ++end;
        const QString line = text.mid(start, end - start).trimmed();
        start = end + 1;
        if (line.isEmpty())
            continue;
        if (line.startsWith(QLatin1Char('['))) {
            const qsizetype close = line.indexOf(QLatin1Char(']'));
            // Without a ']' the name runs to the line's end; anything after the ']' is ignored.
            const QString name = line.mid(1, (close < 0 ? line.size() : close) - 1).trimmed();
            current = &document.SectionNamed(name);
            continue;
        }
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        if (!current || equals < 0)
            continue;
        const QString key = line.left(equals).trimmed();
        if (EntryIndex(*current, key) >= 0) // the first occurrence of a key wins
            continue;
        // Duplicates are skipped before this check, so only distinct keys count; one key past the
        // limit fails the whole parse rather than cutting the section short.
        if (current->entries.size() >= kMaxIniKeysPerSection)
            return std::nullopt;
        AppendEntry(*current, key, ValueAsRead(line.mid(equals + 1)));
    }
    return document;
}

const IniDocument::Section* IniDocument::FindSection(const QString& name) const
{
    const auto it = index_.constFind(Folded(name));
    return it == index_.constEnd() ? nullptr : &sections_[*it];
}

IniDocument::Section& IniDocument::SectionNamed(const QString& name)
{
    const auto it = index_.constFind(Folded(name));
    if (it != index_.constEnd())
        return sections_[*it];
    index_.insert(Folded(name), sections_.size());
    sections_.append(Section{name, {}, {}});
    return sections_.last();
}

qsizetype IniDocument::EntryIndex(const Section& section, const QString& key)
{
    return section.index.value(Folded(key), -1);
}

void IniDocument::AppendEntry(Section& section, const QString& key, const QString& value)
{
    section.index.insert(Folded(key), section.entries.size());
    section.entries.append(Entry{key, value});
}

std::optional<QString> IniDocument::Value(const QString& section, const QString& key) const
{
    const Section* s = FindSection(section);
    const qsizetype i = s ? EntryIndex(*s, key) : -1;
    return i < 0 ? std::nullopt : std::optional<QString>(s->entries[i].value);
}

QString IniDocument::Text(const QString& section, const QString& key, const QString& fallback) const
{
    return Value(section, key).value_or(fallback);
}

void IniDocument::SetValue(const QString& section, const QString& key, const QString& value)
{
    Section& s = SectionNamed(section);
    // An existing key, matched without ASCII case, keeps its spelling and place; only its value
    // changes.
    const qsizetype i = EntryIndex(s, key);
    if (i < 0)
        AppendEntry(s, key, value);
    else
        s.entries[i].value = value;
}

std::optional<QByteArray> IniDocument::ToBytes() const
{
    static const QString kLineEnd = QStringLiteral("\r\n");
    QString text;
    for (const Section& s : sections_) {
        // A ']' would end the name early on reading, a line break would split the line, and outer
        // spaces would be trimmed away.
        if (HasLineBreak(s.name) || s.name.contains(QLatin1Char(']')) || s.name != s.name.trimmed())
            return std::nullopt;
        if (s.entries.size() > kMaxIniKeysPerSection)
            return std::nullopt;
        text += QLatin1Char('[') + s.name + QLatin1Char(']') + kLineEnd;
        for (const Entry& e : s.entries) {
            // Keys that would not parse back as the same entry (empty, holding '=', with outer
            // spaces, or starting with '[' like a section) fail the whole write.
            if (HasLineBreak(e.key) || HasLineBreak(e.value) || e.key.contains(QLatin1Char('=')) || e.key.isEmpty() ||
                e.key != e.key.trimmed() || e.key.startsWith(QLatin1Char('[')))
                return std::nullopt;
            text += e.key + QLatin1Char('=') + ValueAsWritten(e.value) + kLineEnd;
        }
    }
    return ToGb(text);
}
