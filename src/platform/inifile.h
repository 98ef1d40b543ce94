#pragma once
// INI text files in the program's Chinese code page (GB18030), read and written whole.
//
// Format: "[section]" lines and "key=value" lines, each ending CR LF, no blank lines.
// Reading: section and key names match without regard to ASCII letter case and the
// first occurrence wins; a value is trimmed, then one pair of enclosing double quotes
// is stripped. Writing keeps sections and keys in the order they were set and quotes
// a value that would otherwise not read back as itself (edge blanks, enclosing
// quotes), so what is written is what is read. Names are found through an index of
// their case-folded forms, so reading is linear in the file's size.
#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <optional>

// The most keys one section holds. The program's own files hold a handful per
// section; a file with more is damaged.
inline constexpr qsizetype kMaxIniKeysPerSection = 1000;

class IniDocument {
public:
    // Parses GB18030 bytes; lines before the first section and lines without "=" are
    // passed over. nullopt when a section holds more than kMaxIniKeysPerSection keys.
    static std::optional<IniDocument> Parse(const QByteArray& bytes);

    bool HasSection(const QString& section) const { return FindSection(section) != nullptr; }
    // The value of key in section; nullopt when either is missing.
    std::optional<QString> Value(const QString& section, const QString& key) const;
    // The value, or fallback when it is missing.
    QString Text(const QString& section, const QString& key, const QString& fallback = QString()) const;

    // Sets key in section, appending the section and the key when they are new.
    void SetValue(const QString& section, const QString& key, const QString& value);

    // The file's bytes; nullopt when a name or value holds CR or LF, or a section
    // name holds "]" or a key "=", since such a file would not read back as written,
    // and when a section holds more than kMaxIniKeysPerSection keys.
    std::optional<QByteArray> ToBytes() const;

private:
    struct Entry {
        QString key;
        QString value;
    };
    struct Section {
        QString name;
        QList<Entry> entries;
        QHash<QString, qsizetype> index; // folded key -> place in entries
    };
    const Section* FindSection(const QString& name) const;
    // The section of that name, appended when it is new.
    Section& SectionNamed(const QString& name);
    // Where key stands in section's entries; -1 when it is not there.
    static qsizetype EntryIndex(const Section& section, const QString& key);
    static void AppendEntry(Section& section, const QString& key, const QString& value);

    QList<Section> sections_;
    QHash<QString, qsizetype> index_; // folded section name -> place in sections_
};
