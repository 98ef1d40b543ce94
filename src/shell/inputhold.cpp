#include "shell/inputhold.h"

#include <QCoreApplication>
#include <QCursor>
#include <QEvent>
#include <QEventLoop>
#include <QGuiApplication>
#include <QTimer>
#include <atomic>
#include <memory>

#include "document/drawnpictures.h"
#include "document/picture.h"
#include "document/preparedpictures.h"
#include "platform/picturedecoder.h"
#include "platform/pooltasks.h"

namespace {

// Events that carry what the user does. Those the window system sends are
// spontaneous; shortcuts are sent by the application on a key the window system
// sent, so they are never anything but the user's.
bool IsUserInput(const QEvent& event)
{
    switch (event.type()) {
        case QEvent::Shortcut:
        case QEvent::ShortcutOverride: return true;
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::Wheel:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::ContextMenu:
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd:
        case QEvent::TabletPress:
        case QEvent::TabletRelease:
        case QEvent::DragEnter:
        case QEvent::DragMove:
        case QEvent::Drop:
        case QEvent::Close: return event.spontaneous();
        default: return false;
    }
}

} // namespace

InputHold::InputHold()
{
    if (QCoreApplication* app = QCoreApplication::instance())
        app->installEventFilter(this);
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        QGuiApplication::setOverrideCursor(QCursor(Qt::BusyCursor));
}

InputHold::~InputHold()
{
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        QGuiApplication::restoreOverrideCursor();
}

bool InputHold::eventFilter(QObject* watched, QEvent* event)
{
    if (!IsUserInput(*event))
        return QObject::eventFilter(watched, event);
    event->ignore(); // a close request refused leaves the window open
    return true;
}

void AfterPictureReady(const CardElement& element, std::function<void(bool drawn)> then)
{
    auto hold = std::make_shared<InputHold>();
    ReadyPictureOnPool(element, [hold, then = std::move(then)](bool drawn) mutable {
        hold.reset(); // a message then shows is answered by the user
        then(drawn);
    });
}

namespace {

// then, once the hold taken for the work before it has been let go of.
std::function<void()> ReleasedThen(std::function<void()> then)
{
    return [hold = std::make_shared<InputHold>(), then = std::move(then)]() mutable {
        hold.reset();
        then();
    };
}

} // namespace

void AfterPoolWork(std::function<void()> work, std::function<void()> then)
{
    RunOnPoolThenLand(std::move(work), ReleasedThen(std::move(then)));
}

void AfterThreadWork(std::function<void()> work, std::function<void()> then)
{
    RunOnThreadThenLand(std::move(work), ReleasedThen(std::move(then)));
}

void AfterPictureBuilt(const CardElement& element, const QByteArray& bytes, const QString& tag,
                       std::function<void(std::optional<CardElement> built)> then)
{
    auto built = std::make_shared<std::optional<CardElement>>(element);
    if (!IsDrawnPicture(bytes)) {
        // Only its header is read: nothing to wait for.
        if (!BuildPictureElement(**built, bytes, tag))
            built->reset();
        then(std::move(*built));
        return;
    }
    AfterPoolWork(
        [built, bytes, tag] {
            if (!BuildPictureElement(**built, bytes, tag))
                built->reset();
        },
        [built, then = std::move(then)] { then(std::move(*built)); });
}

void HoldInputUntil(const std::function<bool()>& done)
{
    if (done())
        return;
    const InputHold hold;
    QEventLoop loop;
    // Work of the pool lands as events; the timer sees done turn without one.
    QTimer check;
    QObject::connect(&check, &QTimer::timeout, &loop, [&] {
        if (done())
            loop.quit();
    });
    check.start(5);
    loop.exec();
}

void RunOnPoolAnswering(const std::function<void()>& work)
{
    auto ran = std::make_shared<std::atomic<bool>>(false);
    PoolTasks task([&work, ran] {
        work();
        ran->store(true, std::memory_order_release);
    });
    task.Start();
    HoldInputUntil([&ran] { return ran->load(std::memory_order_acquire); });
    task.Close();
}

void AwaitPreparedPictures()
{
    if (!PreparedPicturesPending())
        return;
    StartPreparedPicturesNow();
    HoldInputUntil([] { return !PreparedPicturesPending(); });
}
