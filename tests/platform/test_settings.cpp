/*
 * Tests that a settings file that cannot be read (a pipe, a folder, a link to nothing, a 64 MB
 * file) is reported by SettingsUnreadable and leaves ProjectKeySetting empty, and that
 * TellIfSettingsUnreadable shows one notice per run, caught by ScriptedAnswers. The fixture clears
 * the settings path and its ".pipe" neighbour before and after each test, so no case sees what
 * another left.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <functional>
#include <sys/stat.h>

#include "answers.h"
#include "platform/programstate.h"
#include "platform/settings.h"
#include "testsupport.h"

namespace {

// Each test puts something in the settings file's place and takes it away again.
class UnreadableSettings : public StateTest {
protected:
    void SetUp() override
    {
        StateTest::SetUp();
        // The path is read only after StateTest::SetUp, so it is the one that setup leaves in
        // force.
        path_ = UserSettingsPath();
        Clear();
    }
    void TearDown() override { Clear(); }
    // Any case may leave a file, a link, a folder or the pipe behind, so all three removals run;
    // each just fails where there is nothing to remove.
    void Clear()
    {
        QFile::remove(path_);
        QDir(path_).removeRecursively();
        QFile::remove(path_ + QStringLiteral(".pipe"));
    }
    void WriteSettings(const QByteArray& text)
    {
        QFile file(path_);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }
    // The notice as the user reads it, naming the settings file.
    QString Notice() const
    {
        // Built from the native-separator path between CRLF breaks, so it must match the shown
        // text character for character.
        return QStringLiteral("无法读取设置文件:\r\n") + QDir::toNativeSeparators(path_) +
               QStringLiteral("\r\n本次运行将使用默认设置(包括默认的项目密钥)。");
    }
    QString path_;
};

} // namespace

TEST_F(UnreadableSettings, ReadableOrMissingSettingsRaiseNothing)
{
    ScriptedAnswers answers;
    EXPECT_FALSE(SettingsUnreadable());
    EXPECT_FALSE(TellIfSettingsUnreadable());
    WriteSettings("[project]\nkey=a key of this site\n");
    EXPECT_FALSE(SettingsUnreadable());
    EXPECT_FALSE(TellIfSettingsUnreadable());
    EXPECT_EQ(ProjectKeySetting(), QStringLiteral("a key of this site"));
    EXPECT_TRUE(answers.asked.isEmpty());
}

TEST_F(UnreadableSettings, TheUserIsToldOnceNamingTheFile)
{
    // A pipe in the file's place: never waited on, its settings not in force.
    ASSERT_EQ(::mkfifo(QFile::encodeName(path_ + QStringLiteral(".pipe")).constData(), 0600), 0);
    // The settings path becomes a link to the pipe; a read that opened it would wait for a writer.
    ASSERT_TRUE(QFile::link(path_ + QStringLiteral(".pipe"), path_));
    EXPECT_TRUE(SettingsUnreadable());
    EXPECT_EQ(ProjectKeySetting(), QString()); // the built-in key stays in force

    ScriptedAnswers answers;
    EXPECT_TRUE(TellIfSettingsUnreadable());
    // A second call still reports true but asks nothing more: the count of one below proves it.
    EXPECT_TRUE(TellIfSettingsUnreadable());
    ASSERT_EQ(answers.asked.size(), 1);
    EXPECT_EQ(answers.asked[0].title, QStringLiteral("提示"));
    EXPECT_EQ(answers.asked[0].text, Notice());

    // Settings kept meanwhile stay in memory: the pipe is still a pipe.
    auto settings = OpenUserSettings();
    settings->setValue(QStringLiteral("web/home_page"), QStringLiteral("https://cards.test/"));
    settings->sync();
    struct stat info {};
    ASSERT_EQ(::stat(QFile::encodeName(path_).constData(), &info), 0);
    // stat follows the link: after sync the path still names a FIFO, so the sync wrote nothing
    // into it.
    EXPECT_TRUE(S_ISFIFO(info.st_mode));
}

TEST_F(UnreadableSettings, EveryKindOfUnreadableFileCounts)
{
    const auto cases = std::vector<std::pair<const char*, std::function<void()>>>{
        {"folder", [&] { QDir().mkpath(path_); }},
        {"link to nothing", [&] { QFile::link(path_ + QStringLiteral(".gone"), path_); }},
        {"too large",
         [&] {
             QFile file(path_);
             file.open(QIODevice::WriteOnly);
             file.resize(qint64(64) << 20);
         }},
    };
    for (const auto& [name, make] : cases) {
        Clear();
        make();
        EXPECT_TRUE(SettingsUnreadable()) << name;
        ScriptedAnswers answers;
        // Clears the once-per-run state, so each case is told afresh; without it the second and
        // third cases would raise no notice.
        ResetProgramState(); // a fresh run
        EXPECT_TRUE(TellIfSettingsUnreadable()) << name;
        EXPECT_EQ(answers.messages(), QStringList{Notice()}) << name;
    }
}
