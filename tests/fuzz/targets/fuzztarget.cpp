// One libFuzzer target per reader: CARD_FUZZ_ENTRY names the entry point of
// entrypoints.h that receives each input.
#include <QGuiApplication>
#include <QImageReader>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "entrypoints.h"
#include "platform/picturedecoder.h"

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
    // The EMF decoder child may run for seconds before it is killed, longer than a
    // fuzzer gives one input: here it has 250 ms, after which the picture is refused
    // as at its own limit. Held, so that no program state reset takes it away.
    EmfDecoderChildHook().Install({QString(), 250});
    EmfDecoderChildHook().Hold();
    // The program lets a decode allocate what the decode budget holds (640 MiB); a
    // fuzzer runs within 512 MB, the sanitizer's quarantine of freed blocks included.
    // Here the readers get Qt's own limit of 128 MB, so that a small input declaring
    // a large picture is refused or decoded within it, not taken for running out.
    QImageReader::setAllocationLimit(128);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CARD_FUZZ_ENTRY(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    return 0;
}
