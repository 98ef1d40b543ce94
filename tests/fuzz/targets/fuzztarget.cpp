// One libFuzzer target per reader: CARD_FUZZ_ENTRY names the entry point of
// entrypoints.h that receives each input; CARD_FUZZ_RSS_LIMIT_MB and
// CARD_FUZZ_TIMEOUT, where the target's CMakeLists sets them, are its defaults for
// -rss_limit_mb and -timeout (see there).
#include <QGuiApplication>
#include <QImageReader>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "entrypoints.h"
#include "platform/picturedecoder.h"

// The address sanitizer holds freed blocks back in a quarantine of 256 MB, over and
// above what the inputs hold: a run that decodes pictures of many megabytes one
// after another keeps it full, and its pages count against the fuzzer's memory
// limit. 32 MB still catches a use of what the same input freed. (ASAN_OPTIONS,
// when given, has the last word.)
extern "C" const char* __asan_default_options()
{
    return "quarantine_size_mb=32";
}

namespace {

#define CARD_FUZZ_TEXT2(x) #x
#define CARD_FUZZ_TEXT(x) CARD_FUZZ_TEXT2(x)

// The fuzzer's own arguments with this target's defaults added, unless given.
// libFuzzer reads the flags after LLVMFuzzerInitialize returns; the arguments are
// kept for the life of the process, as libFuzzer keeps its own.
void AddDefaultFlags(int* argc, char*** argv)
{
    static std::vector<std::string> defaults;
#ifdef CARD_FUZZ_RSS_LIMIT_MB
    defaults.push_back("-rss_limit_mb=" CARD_FUZZ_TEXT(CARD_FUZZ_RSS_LIMIT_MB));
#endif
#ifdef CARD_FUZZ_TIMEOUT
    defaults.push_back("-timeout=" CARD_FUZZ_TEXT(CARD_FUZZ_TIMEOUT));
#endif
    static std::vector<char*> arguments;
    arguments.assign(*argv, *argv + *argc);
    for (std::string& flag : defaults) {
        const std::string name = flag.substr(0, flag.find('=') + 1);
        bool given = false;
        for (int i = 1; i < *argc; ++i)
            given |= std::strncmp((*argv)[i], name.c_str(), name.size()) == 0;
        if (!given)
            arguments.push_back(flag.data());
    }
    *argc = int(arguments.size());
    arguments.push_back(nullptr);
    *argv = arguments.data();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    AddDefaultFlags(argc, argv);
    // Pictures and settings need the application object; a home of its own keeps
    // the settings the cipher reads away from the user's.
    static QTemporaryDir home;
    qputenv("HOME", home.path().toLocal8Bit());
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QStandardPaths::setTestModeEnabled(true);
    // The application lives as long as the process and is never destroyed: libFuzzer
    // ends with exit(), and an application torn down among the static destructors
    // meets Qt's own statics already gone (a crash after the run, taken for a
    // finding). It sees only the program's name, not the fuzzer's flags.
    static int qtArgc = 1;
    static char* qtArgv[] = {(*argv)[0], nullptr};
    static QGuiApplication* const app = new QGuiApplication(qtArgc, qtArgv);
    Q_UNUSED(app);
    QGuiApplication::setApplicationName(QStringLiteral("carddesigner-fuzz"));
    // The EMF decoder child may run for seconds before it is killed, longer than a
    // fuzzer gives one input: here it has 250 ms, after which the picture is refused
    // as at its own limit. Held, so that no program state reset takes it away.
    EmfDecoderChildHook().Install({QString(), 250});
    EmfDecoderChildHook().Hold();
    // The program lets a decode allocate what the decode budget holds (640 MiB); a
    // fuzzer runs within its memory limit, the sanitizer's own blocks included.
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
