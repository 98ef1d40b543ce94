/*
 * Tests IniDocument, which parses GB18030 bytes (made with ToGb) and writes them back with CRLF
 * lines in first-set order. Parse returns an empty optional when a section holds more than
 * kMaxIniKeysPerSection keys. Lookups ignore letter case in section and key names, and Value tells
 * a present empty value from a missing one while Text gives the string. ToBytes refuses names or
 * values that would break the line format, and WriteIniFile and ReadIniFile wrap the bytes with a
 * file and an ok flag.
 */
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "inifiles.h"
#include "platform/files.h"
#include "platform/inifile.h"
#include "platform/textcodec.h"
#include "testsupport.h"

TEST(IniFile, ReadsChineseSectionsTrimmedAndUnquoted)
{
    // Traced: "数量 = 2 " trims to "2", the quoted path loses only its outer quotes and keeps the
    // final backslash, and the second 相对路径 is ignored because the first occurrence wins.
    const IniDocument ini = *IniDocument::Parse(ToGb(QStringLiteral(
        "; comment\r\n[数量]\r\n数量 = 2 \r\n[位置1]\r\n相对路径=\"\\资料\\a.txt\\\"\r\n全路径=  /home/a b.txt  \r\n"
        "相对路径=second\r\n[位置2]\r\n全路径=\"\"\r\n")));
    EXPECT_EQ(ini.Text(QStringLiteral("数量"), QStringLiteral("数量")), QStringLiteral("2"));
    EXPECT_EQ(ini.Text(QStringLiteral("位置1"), QStringLiteral("相对路径")), QStringLiteral("\\资料\\a.txt\\"));
    EXPECT_EQ(ini.Text(QStringLiteral("位置1"), QStringLiteral("全路径")), QStringLiteral("/home/a b.txt"));
    // 全路径="" gives a present empty value, while a missing key or section gives nullopt.
    EXPECT_EQ(ini.Value(QStringLiteral("位置2"), QStringLiteral("全路径")), std::optional<QString>(QString()));
    EXPECT_FALSE(ini.Value(QStringLiteral("位置2"), QStringLiteral("相对路径")).has_value());
    EXPECT_FALSE(ini.Value(QStringLiteral("位置3"), QStringLiteral("全路径")).has_value());
}

TEST(IniFile, WritesGb18030LinesEndingCrLfInTheOrderSet)
{
    IniDocument document;
    document.SetValue(QStringLiteral("数量"), QStringLiteral("数量"), QStringLiteral("1"));
    document.SetValue(QStringLiteral("位置1"), QStringLiteral("相对路径"), QStringLiteral("文档\\a.txt\\"));
    document.SetValue(QStringLiteral("位置1"), QStringLiteral("是否目录"), QStringLiteral("0"));
    document.SetValue(QStringLiteral("数量"), QStringLiteral("数量"), QStringLiteral("2")); // set again: same place
    const QByteArray expected =
        ToGb(QStringLiteral("[数量]\r\n数量=2\r\n[位置1]\r\n相对路径=文档\\a.txt\\\r\n是否目录=0\r\n"));
    // ToBytes is called twice and must give the same bytes each time.
    ASSERT_TRUE(document.ToBytes().has_value());
    EXPECT_EQ(*document.ToBytes(), expected);
    // The Chinese words are in the code page's two-byte form.
    EXPECT_TRUE(expected.startsWith(QByteArray("[\xca\xfd\xc1\xbf]\r\n")));
}

TEST(IniFile, ValuesReadBackAsWritten)
{
    // Blanks at either end, stray or paired quotes, '=' and ';', Chinese, a null string and a tab
    // must all survive the reader's trimming and single unquoting unchanged.
    const QString values[] = {QStringLiteral("   "),   QStringLiteral(" a "),       QStringLiteral("\"a\""),
                              QStringLiteral("\""),    QStringLiteral("a\"b"),      QStringLiteral("\"a"),
                              QStringLiteral("x=y;z"), QStringLiteral("中文 路径"), QString(),
                              QStringLiteral("\t tab")};
    IniDocument document;
    int n = 0;
    for (const QString& value : values)
        document.SetValue(QStringLiteral("s"), QStringLiteral("k%1").arg(++n), value);
    const IniDocument read = *IniDocument::Parse(*document.ToBytes());
    n = 0;
    for (const QString& value : values)
        EXPECT_EQ(read.Text(QStringLiteral("s"), QStringLiteral("k%1").arg(++n)), value) << n;
}

TEST(IniFile, ReaderTrimsStripsOnePairOfQuotesAndTakesTheFirstOccurrence)
{
    // Traced: lost= before any section is dropped, and "  Key =  \"\"two\"\"  " trims, then loses
    // one pair of quotes to give "two" still quoted. key=second repeats the key in another case
    // and is ignored. Lines may end in CRLF, a lone LF or a lone CR, and [SEC] merges into [Sec].
    const IniDocument read = *IniDocument::Parse(ToGb(QStringLiteral(
        "lost=before any section\n[Sec]\r\n  Key =  \"\"two\"\"  \r\nkey=second\nnoequals\r[SEC]\rother=1\r\n"
        "[empty]\r\nv=\r\n")));
    EXPECT_EQ(read.Text(QStringLiteral("sec"), QStringLiteral("KEY")), QStringLiteral("\"two\""));
    EXPECT_EQ(read.Text(QStringLiteral("Sec"), QStringLiteral("other")), QStringLiteral("1"));
    EXPECT_EQ(read.Value(QStringLiteral("empty"), QStringLiteral("v")), QString(""));
    EXPECT_FALSE(read.Value(QStringLiteral("empty"), QStringLiteral("w")).has_value());
    EXPECT_FALSE(read.Value(QStringLiteral("none"), QStringLiteral("lost")).has_value());
    // HasSection ignores case and counts a section that has keys.
    EXPECT_TRUE(read.HasSection(QStringLiteral("EMPTY")));
}

TEST(IniFile, LineBreaksInNamesOrValuesAreRefusedNotWritten)
{
    const QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("a.ini"));
    IniDocument good;
    good.SetValue(QStringLiteral("s"), QStringLiteral("k"), QStringLiteral("v"));
    // A good file is written first so each refused write can be compared against it.
    ASSERT_TRUE(WriteIniFile(path, good));
    const QByteArray before = ReadWholeFile(path);
    struct Case {
        const char* section;
        const char* key;
        const char* value;
    } const cases[] = {{"s", "k", "a\r\n[x]"}, {"s", "k", "a\nb"}, {"s\n", "k", "v"}, {"s]", "k", "v"},
                       {"s", "k=1", "v"},      {"s", "", "v"},     {"s", "k\r", "v"}};
    for (const Case& c : cases) {
        IniDocument bad;
        bad.SetValue(QString::fromUtf8(c.section), QString::fromUtf8(c.key), QString::fromUtf8(c.value));
        EXPECT_FALSE(bad.ToBytes().has_value()) << c.section << c.key << c.value;
        EXPECT_FALSE(WriteIniFile(path, bad));
        // A refused write leaves the earlier file byte for byte.
        EXPECT_EQ(ReadWholeFile(path), before); // the old file stays
    }
    // Writing into a directory that does not exist fails.
    EXPECT_FALSE(WriteIniFile(dir.filePath(QStringLiteral("missing/a.ini")), good));
}

TEST(IniFile, ReadingAMissingFileGivesAnEmptyDocument)
{
    // ok starts true, so the false result shows the call set it.
    bool ok = true;
    const IniDocument read = ReadIniFile(QStringLiteral("/nonexistent/x.ini"), &ok);
    EXPECT_FALSE(ok);
    EXPECT_FALSE(read.HasSection(QStringLiteral("s")));
}

TEST(IniFile, KeysPerSectionAreBoundedWhenReadAndWritten)
{
    // Keys k1..kN in one section, each given twice in another letter case (the
    // first occurrence wins and a repeat is no new key).
    const auto sectionOf = [](int keys) {
        QByteArray text = "[s]\r\n";
        for (int i = 1; i <= keys; ++i)
            text +=
                "k" + QByteArray::number(i) + "=" + QByteArray::number(i) + "\r\nK" + QByteArray::number(i) + "=x\r\n";
        return text;
    };
    struct Case {
        int keys;
        bool read;
    } const cases[] = {{1, true}, {int(kMaxIniKeysPerSection), true}, {int(kMaxIniKeysPerSection) + 1, false}};
    for (const Case& c : cases) {
        const std::optional<IniDocument> read = IniDocument::Parse(sectionOf(c.keys));
        ASSERT_EQ(read.has_value(), c.read) << c.keys;
        if (read) {
            // Looking up "S" and "K<n>" in upper case finds the lower-case entries.
            EXPECT_EQ(read->Text(QStringLiteral("S"), QStringLiteral("K%1").arg(c.keys)), QString::number(c.keys));
            EXPECT_EQ(read->Text(QStringLiteral("s"), QStringLiteral("k1")), QStringLiteral("1"));
        }
        IniDocument written;
        for (int i = 1; i <= c.keys; ++i)
            written.SetValue(QStringLiteral("s"), QStringLiteral("k%1").arg(i), QStringLiteral("v"));
        EXPECT_EQ(written.ToBytes().has_value(), c.read) << c.keys;
    }
    // Many sections of a few keys each are what a publish directory is: no bound there.
    QByteArray many;
    // The bound applies per section, so 20000 sections of two keys each still parse.
    for (int i = 1; i <= 20000; ++i)
        many += "[p" + QByteArray::number(i) + "]\r\na=1\r\nb=2\r\n";
    const std::optional<IniDocument> read = IniDocument::Parse(many);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->Text(QStringLiteral("P20000"), QStringLiteral("B")), QStringLiteral("2"));
}

TEST(IniFile, ADirectoryFileOfThousandsOfKeysInOneSectionIsRefused)
{
    bool ok = true;
    // A file with thousands of keys in one section reads as a failure with an empty document, not
    // a partial one.
    const IniDocument read = ReadIniFile(FixturePath(QStringLiteral("hostile/vtjg_many_keys_5000.vtjg")), &ok);
    EXPECT_FALSE(ok);
    EXPECT_FALSE(read.HasSection(QStringLiteral("数量")));
}
