#include "shell/inputhold.h"

#include <QCoreApplication>
#include <QCursor>
#include <QEvent>
#include <QEventLoop>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPointer>
#include <QWidget>
#include <QTimer>
#include <atomic>
#include <memory>
#include <utility>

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
        case QEvent::MouseMove:
        case QEvent::NonClientAreaMouseButtonPress:
        case QEvent::NonClientAreaMouseButtonRelease:
        case QEvent::NonClientAreaMouseButtonDblClick:
        case QEvent::NonClientAreaMouseMove:
        case QEvent::Wheel:
        case QEvent::InputMethod:
        case QEvent::NativeGesture:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::ContextMenu:
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd:
        case QEvent::TouchCancel:
        case QEvent::TabletPress:
        case QEvent::TabletMove:
        case QEvent::TabletRelease:
        case QEvent::DragEnter:
        case QEvent::DragMove:
        case QEvent::Drop:
        case QEvent::Close: return event.spontaneous();
        default: return false;
    }
}

// The user's press under way, followed from the application's start in every
// window: the widget that took it, its button and the last place the pointer was seen
// with it down. A hold that starts during a drag ends it there (EndDragWhereItWas).
class PressFollower : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (!event->spontaneous())
            return false;
        const QEvent::Type type = event->type();
        if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonDblClick && type != QEvent::MouseMove &&
            type != QEvent::MouseButtonRelease)
            return false;
        const auto* mouse = static_cast<const QMouseEvent*>(event);
        if (mouse->buttons() == Qt::NoButton) {
            widget_ = nullptr; // released, or a move with no button down
            return false;
        }
        // A press of the first button down: the widget the window system gave it
        // takes it first, before a parent it may be handed on to.
        if (type != QEvent::MouseMove && mouse->buttons() == mouse->button() && !HandedOn(*mouse, watched)) {
            widget_ = qobject_cast<QWidget*>(watched);
            button_ = mouse->button();
            pressedAt_ = mouse->timestamp();
            dragged_ = false;
        }
        dragged_ = dragged_ || type == QEvent::MouseMove;
        global_ = mouse->globalPosition();
        modifiers_ = mouse->modifiers();
        return false;
    }

    // Sends the widget that took the press under way, once the pointer has moved with
    // it down (a drag; a press that has not moved is not acted on as a click), its
    // release where the pointer was last seen; the drag is then over for the program.
    void EndDragWhereItWas()
    {
        const QPointer<QWidget> widget = std::exchange(widget_, nullptr);
        if (!widget || !dragged_)
            return;
        const QPointF at = widget->mapFromGlobal(global_);
        QMouseEvent release(QEvent::MouseButtonRelease, at, global_, button_, Qt::NoButton, modifiers_);
        QCoreApplication::sendEvent(widget, &release);
    }

private:
    // Whether the press is the one followed, handed on to a parent of the widget that
    // took it first (Qt hands a copy of the press on, with its time).
    bool HandedOn(const QMouseEvent& press, QObject* watched) const
    {
        const auto* parent = qobject_cast<QWidget*>(watched);
        return widget_ && parent && press.timestamp() == pressedAt_ && parent->isAncestorOf(widget_);
    }

    QPointer<QWidget> widget_;
    Qt::MouseButton button_ = Qt::NoButton;
    QPointF global_;
    Qt::KeyboardModifiers modifiers_;
    quint64 pressedAt_ = 0;
    bool dragged_ = false;
};

QPointer<PressFollower> gPresses;

void FollowPresses()
{
    auto* follower = new PressFollower;
    follower->setParent(QCoreApplication::instance());
    QCoreApplication::instance()->installEventFilter(follower);
    gPresses = follower;
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(FollowPresses)

InputHold::InputHold()
{
    if (QCoreApplication* app = QCoreApplication::instance())
        app->installEventFilter(this);
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        QGuiApplication::setOverrideCursor(QCursor(Qt::BusyCursor));
    // A drag under way ends where it was: nothing of it reaches the card any more.
    if (gPresses)
        gPresses->EndDragWhereItWas();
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
