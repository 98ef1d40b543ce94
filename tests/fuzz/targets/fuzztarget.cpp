// One libFuzzer target per reader: CARD_FUZZ_ENTRY names the entry point of
// entrypoints.h that receives each input.
#include <QGuiApplication>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "entrypoints.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    // Pictures and settings need the application object; a home of its own keeps
    // the settings the cipher reads away from the user's.
    static QTemporaryDir home;
    qputenv("HOME", home.path().toLocal8Bit());
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QStandardPaths::setTestModeEnabled(true);
    static QGuiApplication app(*argc, *argv);
    QGuiApplication::setApplicationName(QStringLiteral("carddesigner-fuzz"));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CARD_FUZZ_ENTRY(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    return 0;
}
