#include "platform/drawingchild.h"

#include <QElapsedTimer>
#include <QMutex>
#include <QProcess>
#include <QThread>
#include <QWaitCondition>
#include <algorithm>
#include <cstring>
#include <deque>
#include <functional>
#include <sys/resource.h>

#include "platform/decodewanted.h"
#include "platform/emfhelper/emflimits.h"
#include "platform/files.h"
#include "platform/picturedecoder.h"
#include "platform/qtpicturereader.h"
#include "platform/sanitizer.h"

namespace {

// The children running and the threads waiting for a place, in the order they asked.
// Only the first waiter may take a place; the others wait behind it.
struct Places {
    QMutex lock;
    QWaitCondition changed;
    int running = 0;
    quint64 nextTicket = 0;
    std::deque<quint64> waiting;
};

Places& ThePlaces()
{
    static Places places;
    return places;
}

// Sets the child's limits; runs in the child between fork and exec, so it makes only
// async-signal-safe calls. Its processor time (all its threads) is what ends a child
// that computes too long: SIGXCPU ends it at kEmfCpuSeconds, SIGKILL a second later if
// it catches that. A build with the address sanitizer reserves terabytes of address
// space up front, so there the child runs without an address-space limit.
void LimitChild(qint64 addressSpace)
{
#ifndef CARD_ADDRESS_SANITIZER
    const rlimit space{rlim_t(addressSpace), rlim_t(addressSpace)};
    ::setrlimit(RLIMIT_AS, &space);
#else
    Q_UNUSED(addressSpace);
#endif
    const rlimit cpu{rlim_t(kEmfCpuSeconds), rlim_t(kEmfCpuSeconds + 1)};
    ::setrlimit(RLIMIT_CPU, &cpu);
    const rlimit core{0, 0};
    ::setrlimit(RLIMIT_CORE, &core);
}

// Runs the drawing decoder child with those arguments on the bytes, in place (won),
// under the limits, handing what it writes to take as it comes. False when take
// refuses it, when the child fails, crashes or runs out of a limit (its processor time
// among them), or when the picture is no longer wanted: the child is then killed. The
// clock ends only a child that waits: past the hook's wait (kEmfWallMilliseconds
// unless a test sets one), far above what its processor time allows on a busy
// machine, it is killed.
bool RunDrawingChild(const DrawingChildPlace& place, const QStringList& arguments, const QByteArray& bytes,
                     qint64 addressSpace, const std::function<bool(const QByteArray&)>& take)
{
    if (!place.won() || bytes.size() > kEmfInputLimit || !DecodeStillWanted())
        return false;
    EmfDecoderChild child = EmfDecoderChildHook().Get();
    if (child.program.isEmpty())
        child.program = ProgramPath(QStringLiteral("emfdecode"));
    if (child.waitMilliseconds <= 0)
        child.waitMilliseconds = kEmfWallMilliseconds;

    QProcess process;
    process.setProgram(child.program);
    process.setArguments(arguments);
    process.setStandardErrorFile(QProcess::nullDevice());
    process.setChildProcessModifier([addressSpace] { LimitChild(addressSpace); });
    QElapsedTimer clock;
    clock.start();
    process.start(QIODevice::ReadWrite);
    if (!process.waitForStarted(child.waitMilliseconds))
        return false;
    if (const DrawingChildStarted started = DrawingChildStartedHook().Get())
        started(process.processId());
    process.write(bytes);
    process.closeWriteChannel();
    bool refused = false;
    while (process.state() != QProcess::NotRunning) {
        const qint64 left = child.waitMilliseconds - clock.elapsed();
        if (left <= 0 || !DecodeStillWanted()) {
            refused = true;
            break;
        }
        process.waitForReadyRead(int(std::min<qint64>(left, kDrawingChildPollMilliseconds)));
        if (!take(process.readAllStandardOutput())) {
            refused = true;
            break;
        }
    }
    if (refused) {
        process.kill();
        process.waitForFinished(-1);
        return false;
    }
    return take(process.readAllStandardOutput()) && process.exitStatus() == QProcess::NormalExit &&
           process.exitCode() == 0;
}

} // namespace

int DrawingChildrenAtOnce()
{
    static const int atOnce = std::max(2, QThread::idealThreadCount() / 2);
    return atOnce;
}

DrawingChildPlace::DrawingChildPlace()
{
    Places& places = ThePlaces();
    QMutexLocker locker(&places.lock);
    const quint64 ticket = places.nextTicket++;
    places.waiting.push_back(ticket);
    while (places.waiting.front() != ticket || places.running >= DrawingChildrenAtOnce()) {
        if (!DecodeStillWanted()) {
            places.waiting.erase(std::find(places.waiting.begin(), places.waiting.end(), ticket));
            // The one behind may now be first.
            places.changed.wakeAll();
            return;
        }
        places.changed.wait(&places.lock, kDrawingChildPollMilliseconds);
    }
    places.waiting.pop_front();
    ++places.running;
    won_ = true;
    // The next waiter may fit beside this one.
    if (!places.waiting.empty())
        places.changed.wakeAll();
}

DrawingChildPlace::~DrawingChildPlace()
{
    if (!won_)
        return;
    Places& places = ThePlaces();
    QMutexLocker locker(&places.lock);
    --places.running;
    places.changed.wakeAll();
}

int DrawingChildrenRunning()
{
    QMutexLocker locker(&ThePlaces().lock);
    return ThePlaces().running;
}

int DrawingChildrenWaiting()
{
    QMutexLocker locker(&ThePlaces().lock);
    return int(ThePlaces().waiting.size());
}

QImage RenderEmf(const QByteArray& bytes)
{
    const DrawingChildPlace place;
    QByteArray png;
    const bool drawn = RunDrawingChild(place, {}, bytes, kEmfAddressSpace, [&png](const QByteArray& chunk) {
        png += chunk;
        return png.size() <= kEmfOutputLimit;
    });
    if (!drawn)
        return {};
    QByteArray format;
    const QImage image = ReadWithQt(png, &format);
    if (format != "png" || image.width() > kMaxEmfSide || image.height() > kMaxEmfSide)
        return {};
    return image;
}

QImage DrawSvgInChild(const DrawingChildPlace& place, const QByteArray& bytes, QSize size)
{
    if (size.isEmpty() || size.width() > kMaxDrawnSide || size.height() > kMaxDrawnSide)
        return {};
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
        return {};
    const qint64 rowBytes = qint64(size.width()) * 4;
    const qint64 total = rowBytes * size.height();
    qint64 filled = 0;
    const QStringList arguments{QStringLiteral("--svg"), QString::number(size.width()), QString::number(size.height())};
    const bool drawn =
        RunDrawingChild(place, arguments, bytes, kEmfAddressSpace + total, [&](const QByteArray& chunk) {
            if (filled + chunk.size() > total)
                return false;
            // Rows of 32-bit pixels are packed: the picture's bytes are one run.
            std::memcpy(image.bits() + filled, chunk.constData(), size_t(chunk.size()));
            filled += chunk.size();
            return true;
        });
    if (!drawn || filled != total)
        return {};
    return image;
}

InstalledHook<DrawingChildStarted>& DrawingChildStartedHook()
{
    static InstalledHook<DrawingChildStarted>& hook = MakeHook<DrawingChildStarted>();
    return hook;
}

InstalledHook<EmfDecoderChild>& EmfDecoderChildHook()
{
    static InstalledHook<EmfDecoderChild>& hook = MakeHook<EmfDecoderChild>();
    return hook;
}

namespace {

// Both hooks are asked for first on threads of the pool: they are made as the
// program loads, on its own thread, instead.
[[maybe_unused]] const bool kHooksMade = (DrawingChildStartedHook(), EmfDecoderChildHook(), true);

} // namespace
