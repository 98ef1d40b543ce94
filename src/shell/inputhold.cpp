#include "shell/inputhold.h"

#include <QCoreApplication>
#include <QCursor>
#include <QEvent>
#include <QGuiApplication>
#include <memory>

#include "document/drawnpictures.h"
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
