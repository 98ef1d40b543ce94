#pragma once

// The main of a benchmark program: an offscreen application of type App (a
// QGuiApplication, or a QApplication when windows are made), the card fonts, then
// every registered benchmark.
#include <benchmark/benchmark.h>

#include <QtGlobal>

#include "platform/fonts.h"

template <class App> int RunCardBenchmarks(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    App app(argc, argv);
    InstallFontSubstitutions();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
