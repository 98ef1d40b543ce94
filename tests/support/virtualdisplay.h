#pragma once
// A virtual X server (Xvfb) for tests that need what only a real window system shows:
// where top-level windows are placed, the titles it receives.
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QGuiApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <gtest/gtest.h>
#include <optional>

// A virtual X display of our own, gone with the object.
class VirtualDisplay {
public:
    // Starts Xvfb, which picks a free display number and writes it out; false when
    // none can start.
    bool Start()
    {
        server_.start(QStringLiteral("Xvfb"),
                      {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-nolisten"),
                       QStringLiteral("tcp"), QStringLiteral("-screen"), QStringLiteral("0"),
                       QStringLiteral("1280x1024x24")});
        if (!server_.waitForStarted())
            return false;
        // Only a bound, for a busy machine.
        const QDeadlineTimer deadline(120000);
        while (!server_.canReadLine() && server_.state() == QProcess::Running && !deadline.hasExpired())
            server_.waitForReadyRead(1000);
        const QByteArray number = server_.readLine().trimmed();
        if (number.isEmpty())
            return false;
        name_ = QStringLiteral(":") + QString::fromLatin1(number);
        return true;
    }
    ~VirtualDisplay()
    {
        server_.kill();
        server_.waitForFinished();
    }
    const QString& Name() const { return name_; }

    // This environment with DISPLAY naming the virtual server.
    QProcessEnvironment Environment() const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), name_);
        env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
        return env;
    }

private:
    QProcess server_;
    QString name_;
};

// True in the child that runs on the virtual X server.
inline bool RunningUnderX()
{
    return QGuiApplication::platformName() == QStringLiteral("xcb");
}

// Starts Xvfb on a free display and runs the one test named (Suite.Name) of this
// binary on it. The child's exit code and its output; nothing when no X server could
// be started here (then the caller skips).
inline std::optional<int> RunTestUnderVirtualX(const QString& test, QString* output)
{
    VirtualDisplay display;
    if (!display.Start())
        return std::nullopt;
    QProcess child;
    QProcessEnvironment env = display.Environment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=") + test});
    child.waitForFinished(-1);
    if (output)
        *output = QString::fromLocal8Bit(child.readAll());
    if (child.exitStatus() != QProcess::NormalExit)
        return -1;
    return child.exitCode();
}

// In a test body: outside X, runs the current test again under a virtual X server
// and returns from the test with its outcome (skipped when no server can start).
#define RUN_UNDER_VIRTUAL_X()                                                                                          \
    do {                                                                                                               \
        if (!RunningUnderX()) {                                                                                        \
            const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();                 \
            QString output;                                                                                            \
            const std::optional<int> code = RunTestUnderVirtualX(                                                      \
                QString::fromLatin1(info->test_suite_name()) + QLatin1Char('.') + QString::fromLatin1(info->name()),   \
                &output);                                                                                              \
            if (!code)                                                                                                 \
                GTEST_SKIP() << "no virtual X server (Xvfb) could start";                                              \
            EXPECT_EQ(*code, 0) << output.toStdString();                                                               \
            return;                                                                                                    \
        }                                                                                                              \
    } while (false)
