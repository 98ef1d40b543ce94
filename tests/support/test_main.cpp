#include <gtest/gtest.h>

#include <QApplication>
#include <QStandardPaths>

#include "platform/fonts.h"
#include "platform/programstate.h"

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QStandardPaths::setTestModeEnabled(true);
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("carddesigner-tests"));
    InstallFontSubstitutions();
    ResetProgramState();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
