#include <gtest/gtest.h>

#include <QApplication>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "platform/fonts.h"
#include "platform/programstate.h"

#ifdef CARD_LSAN_SUPPRESSIONS
// The sanitizer build's leak checker skips the outside libraries' own leaks, in
// the test process and (through the environment) in the children it starts.
extern "C" const char* __lsan_default_options()
{
    return "suppressions=" CARD_LSAN_SUPPRESSIONS;
}
#endif

int main(int argc, char** argv)
{
#ifdef CARD_LSAN_SUPPRESSIONS
    if (qEnvironmentVariableIsEmpty("LSAN_OPTIONS"))
        qputenv("LSAN_OPTIONS", "suppressions=" CARD_LSAN_SUPPRESSIONS);
#endif
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Each test process gets a home of its own, so settings and per-user files
    // written by one test never reach a test running beside it.
    QTemporaryDir home;
    if (home.isValid())
        qputenv("HOME", home.path().toLocal8Bit());
    QStandardPaths::setTestModeEnabled(true);
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("carddesigner-tests"));
    InstallFontSubstitutions();
    ResetProgramState();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
