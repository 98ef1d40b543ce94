#pragma once
// Tests that need a real X server's window geometry (placement of top-level windows,
// which the offscreen platform does not do): the test starts a virtual X server
// (Xvfb) and runs itself again in a child process on it, through the xcb platform.
#include <QCoreApplication>
#include <QGuiApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <gtest/gtest.h>
#include <optional>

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
    QProcess server;
    server.setProgram(QStringLiteral("Xvfb"));
    // -displayfd: the server picks a free display and writes its number once it
    // accepts clients.
    server.setArguments({QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                         QStringLiteral("0"), QStringLiteral("1280x1024x24"), QStringLiteral("-nolisten"),
                         QStringLiteral("tcp")});
    server.start();
    if (!server.waitForStarted())
        return std::nullopt;
    QByteArray display;
    while (!display.contains('\n') && server.state() == QProcess::Running) {
        server.waitForReadyRead(-1);
        display += server.readAllStandardOutput();
    }
    if (!display.contains('\n')) {
        server.waitForFinished();
        return std::nullopt;
    }
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), QStringLiteral(":") + QString::fromLatin1(display.trimmed()));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=") + test});
    child.waitForFinished(-1);
    if (output)
        *output = QString::fromLocal8Bit(child.readAll());
    server.terminate();
    server.waitForFinished();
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
