// The program as it starts and ends (RunApplication, EndProgram), with a card whose
// picture is being made on the pool when the end comes; started by test_ending.cpp.
//   endprobe photo <png file> <milliseconds>
//       the photo decoding on the pool, the end that long after its job started
//   endprobe drawing <stand-in child> <milliseconds>
//       an SVG drawn by the stand-in child, the end that long after it started
// Says on standard output "started <child's process id or 0>" as the work starts and
// "ending" as it asks for the end; the exit status is the program's.
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QFile>
#include <QTimer>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "document/drawnpictures.h"
#include "document/picture.h"
#include "platform/drawingchild.h"
#include "platform/picturedecoder.h"
#include "shell/namedentries.h"
#include "shell/startup.h"
#include "shell/windownames.h"

namespace {

// The window thread's events for ms milliseconds.
void AnswerFor(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 4)
        return 2;
    const QByteArray kind = argv[1];
    const QString path = QString::fromLocal8Bit(argv[2]);
    const int after = std::atoi(argv[3]);
    // The designer the start window opens for "1": a card whose picture is asked of
    // the pool as the canvas asks for it, then the end as the designer's exit asks.
    RegisterNamedEntry(kPaperDesignerWindow, [kind, path, after] {
        auto started = std::make_shared<std::atomic<qint64>>(-1);
        CardElement picture;
        picture.Opacity = 100;
        QByteArray bytes;
        if (kind == "photo") {
            QFile file(path);
            if (file.open(QIODevice::ReadOnly))
                bytes = file.readAll();
            // Told as the job starts, before its decode.
            PoolDrawingJobHook().Install([started](const CardElement&) {
                started->store(0);
                return PreparedPicture{};
            });
        } else {
            bytes = "<svg xmlns='http://www.w3.org/2000/svg' width='400' height='300'>"
                    "<rect width='400' height='300' fill='red'/></svg>";
            EmfDecoderChildHook().Install({path, 600000});
            DrawingChildStartedHook().Install([started](qint64 processId) { started->store(processId); });
        }
        if (!BuildPictureElement(picture, bytes, {}))
            std::_Exit(3);
        picture.Rect = {0, 0, 400, 300};
        KeptPictures({&picture});
        for (const QDeadlineTimer bound(60000); started->load() < 0;) {
            if (bound.hasExpired())
                std::_Exit(4);
            AnswerFor(1);
        }
        std::printf("started %lld\n", static_cast<long long>(started->load()));
        std::fflush(stdout);
        AnswerFor(after);
        std::puts("ending");
        std::fflush(stdout);
        EndProgram(0);
    });
    char* arguments[] = {argv[0], const_cast<char*>("1"), nullptr};
    int count = 2;
    return RunApplication(count, arguments);
}
