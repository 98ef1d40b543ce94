// The built program, started as a user starts it, and driven from inside by the
// library loaded ahead of it (drive/carddrive.cpp): what happens before its
// application object exists and what the window system receives are seen only so.
#include <QDeadlineTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <gtest/gtest.h>
#include <memory>
#include <unistd.h>
#include <vector>

#include "virtualdisplay.h"

namespace {

// The longest a start and a drive may take on a busy machine; only a bound.
constexpr int kStartBoundMs = 120000;

// The top-level windows of the display.
QStringList TopLevelIds(const VirtualDisplay& display)
{
    QProcess tree;
    tree.setProcessEnvironment(display.Environment());
    tree.start(QStringLiteral("xwininfo"), {QStringLiteral("-root"), QStringLiteral("-children")});
    tree.waitForFinished();
    QStringList ids;
    static const QRegularExpression child(QStringLiteral("^\\s+(0x[0-9a-f]+) "));
    for (const QString& line : QString::fromUtf8(tree.readAllStandardOutput()).split(QLatin1Char('\n')))
        if (const QRegularExpressionMatch m = child.match(line); m.hasMatch())
            ids << m.captured(1);
    return ids;
}

// Whether the top-level window is mapped (a window of Qt's own, never shown, is not).
bool IsViewable(const VirtualDisplay& display, const QString& id)
{
    QProcess info;
    info.setProcessEnvironment(display.Environment());
    info.start(QStringLiteral("xwininfo"), {QStringLiteral("-id"), id});
    info.waitForFinished();
    return QString::fromUtf8(info.readAllStandardOutput()).contains(QStringLiteral("Map State: IsViewable"));
}

// The titles the window system holds for the top-level windows (_NET_WM_NAME), or for
// the shown ones alone.
QStringList WindowTitles(const VirtualDisplay& display, bool shownOnly = false)
{
    QStringList titles;
    for (const QString& id : TopLevelIds(display)) {
        if (shownOnly && !IsViewable(display, id))
            continue;
        QProcess xprop;
        xprop.setProcessEnvironment(display.Environment());
        xprop.start(QStringLiteral("xprop"),
                    {QStringLiteral("-id"), id, QStringLiteral("-notype"), QStringLiteral("_NET_WM_NAME")});
        xprop.waitForFinished();
        // _NET_WM_NAME = "title"
        const QString line = QString::fromUtf8(xprop.readAllStandardOutput()).trimmed();
        const qsizetype open = line.indexOf(QLatin1Char('"'));
        if (open >= 0 && line.endsWith(QLatin1Char('"')))
            titles << line.mid(open + 1, line.size() - open - 2);
    }
    return titles;
}

// One run of the built program in a home of its own, with the driver's steps.
class ProgramRun {
public:
    ProgramRun(const QStringList& arguments, const QString& steps, QProcessEnvironment env)
    {
        env.insert(QStringLiteral("HOME"), home_.path());
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), home_.filePath(QStringLiteral("config")));
        env.insert(QStringLiteral("XDG_DATA_HOME"), home_.filePath(QStringLiteral("data")));
        env.insert(QStringLiteral("LD_PRELOAD"), QStringLiteral(CARD_DRIVER));
        env.insert(QStringLiteral("CARD_TEST_DRIVE"), steps);
        // Under the sanitizers the driver is loaded ahead of their run-time library.
        env.insert(QStringLiteral("ASAN_OPTIONS"),
                   env.value(QStringLiteral("ASAN_OPTIONS")) + QStringLiteral(":verify_asan_link_order=0"));
        process_.setProcessEnvironment(env);
        process_.start(QStringLiteral(CARD_PROGRAM), arguments);
    }
    ~ProgramRun()
    {
        process_.kill();
        process_.waitForFinished();
    }

    // True once the driver has done its last step; false when the program ended first.
    bool WaitUntilDriven()
    {
        const QDeadlineTimer deadline(kStartBoundMs);
        while (!output_.contains("carddrive: done") && process_.state() != QProcess::NotRunning &&
               !deadline.hasExpired()) {
            process_.waitForReadyRead(1000);
            output_ += process_.readAllStandardOutput();
        }
        output_ += process_.readAllStandardOutput();
        return output_.contains("carddrive: done");
    }
    bool Running() const { return process_.state() == QProcess::Running; }
    QString Errors() { return QString::fromUtf8(process_.readAllStandardError()); }

private:
    QTemporaryDir home_;
    QProcess process_;
    QByteArray output_;
};

} // namespace

// Started directly by root (the sandbox variable unset), the test run of a card with a
// browser keeps the program running: start-up has turned the engine's sandbox off.
TEST(BuiltProgram, TheTestRunOfABrowserCardKeepsTheProgramRunningForRoot)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "the web engine refuses only root";
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("QTWEBENGINE_DISABLE_SANDBOX"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    // 创建空白项目, the 超文本浏览框 kind confirmed in its properties and placed on the
    // first page, then 测试运行.
    ProgramRun run({QStringLiteral("2")},
                   QStringLiteral("click 超级按钮4;click 超级按钮13#8;click 超级按钮1;press Return 超级列表框1;"
                                  "click 超级按钮12;await QWebEngineView"),
                   env);
    const bool driven = run.WaitUntilDriven();
    const QString errors = run.Errors();
    ASSERT_TRUE(driven) << errors.toStdString();
    EXPECT_TRUE(run.Running()) << errors.toStdString();
    EXPECT_EQ(errors.count(QStringLiteral("the web engine's sandbox is turned off")), 1) << errors.toStdString();
}

// On X the window system receives each title as the window gives it: the program's
// name is not added (a narrow box would show nothing of its own title); and a box
// asked without a title shows the program's name, not the executable's.
TEST(BuiltProgram, TitlesReachTheWindowSystemAsGiven)
{
    const struct {
        const char* steps;
        std::vector<const char*> shown; // titles of windows up at the end
    } cases[] = {
        // Esc in the new paper card window: the exit question stays up over it.
        {"press Escape NewPaperCardDialog;await QMessageBox", {"新建纸质名片", "询问"}},
        // A blank 9.0 x 5.5 cm card, then 保存为项目或图片 as a project: the name is asked.
        {"click 超级按钮7;click 图形按钮1;click 超级按钮7;click 图形按钮1;await QInputDialog", {"名片设计"}},
    };
    for (const auto& c : cases) {
        VirtualDisplay display;
        if (!display.Start())
            GTEST_SKIP() << "no virtual X display could start";
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), display.Name());
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        ProgramRun run({QStringLiteral("1")}, QString::fromUtf8(c.steps), env);
        ASSERT_TRUE(run.WaitUntilDriven()) << c.steps << run.Errors().toStdString();
        // A window counts once it is shown.
        const auto allShown = [&](const QStringList& titles) {
            return std::all_of(c.shown.begin(), c.shown.end(),
                               [&](const char* title) { return titles.contains(QString::fromUtf8(title)); });
        };
        QStringList titles = WindowTitles(display, true);
        for (const QDeadlineTimer deadline(kStartBoundMs); !allShown(titles) && !deadline.hasExpired();) {
            QThread::msleep(100);
            titles = WindowTitles(display, true);
        }
        for (const char* title : c.shown)
            EXPECT_TRUE(titles.contains(QString::fromUtf8(title))) << title << ": " << titles.join(u'|').toStdString();
        for (const QString& title : titles) {
            EXPECT_FALSE(title.contains(QStringLiteral(" — "))) << title.toStdString();
            EXPECT_NE(title, QStringLiteral("carddesigner")) << c.steps;
        }
    }
}
