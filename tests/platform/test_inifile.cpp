// INI files in the Chinese code page.
#include <gtest/gtest.h>

#include "platform/inifile.h"
#include "platform/textcodec.h"

TEST(IniFile, ReadsChineseSectionsTrimmedAndUnquoted)
{
    const IniFile ini = IniFile::Parse(ToGb(QStringLiteral(
        "; comment\r\n[数量]\r\n数量 = 2 \r\n[位置1]\r\n相对路径=\"\\资料\\a.txt\\\"\r\n全路径=  /home/a b.txt  \r\n"
        "相对路径=second\r\n[位置2]\r\n全路径=\"\"\r\n")));
    EXPECT_EQ(ini.Value(QStringLiteral("数量"), QStringLiteral("数量")), QStringLiteral("2"));
    EXPECT_EQ(ini.Value(QStringLiteral("位置1"), QStringLiteral("相对路径")), QStringLiteral("\\资料\\a.txt\\"));
    EXPECT_EQ(ini.Value(QStringLiteral("位置1"), QStringLiteral("全路径")), QStringLiteral("/home/a b.txt"));
    EXPECT_TRUE(ini.Contains(QStringLiteral("位置2"), QStringLiteral("全路径")));
    EXPECT_EQ(ini.Value(QStringLiteral("位置2"), QStringLiteral("全路径")), QString());
    EXPECT_FALSE(ini.Contains(QStringLiteral("位置2"), QStringLiteral("相对路径")));
    EXPECT_FALSE(ini.Contains(QStringLiteral("位置3"), QStringLiteral("全路径")));
}

TEST(IniFile, MissingFilesReadEmpty)
{
    const IniFile ini = IniFile::Load(QStringLiteral("/nonexistent/temp.vtjg"));
    EXPECT_EQ(ini.Value(QStringLiteral("数量"), QStringLiteral("数量")), QString());
}
