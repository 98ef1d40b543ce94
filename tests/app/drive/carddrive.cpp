// Drives the built program from inside its own process, for the tests that must start
// the executable itself (what happens before its application object exists, what the
// window system receives). Loaded with LD_PRELOAD; does nothing unless
// CARD_TEST_DRIVE names steps, separated by ';':
//   click <name>[#<tag>]  clicks the shown, enabled button of that name (and "tag"
//                         property), looked for in the active modal window first
//   press <key> <name>    presses the key (Return, Escape, ...) in the shown widget or
//                         window of that name (a list on its first row when none is
//                         current)
//   await <class>         waits until a widget of that class exists
// Each step waits until it can be done and is then named on standard output; after
// the last one "carddrive: done" follows and the program runs on.
#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QTimer>
#include <QWidget>
#include <cstdio>

namespace {

QStringList pendingSteps;

QList<QWidget*> ShownWindows()
{
    if (QWidget* modal = QApplication::activeModalWidget())
        return {modal};
    QList<QWidget*> shown;
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window->isVisible())
            shown << window;
    return shown;
}

QAbstractButton* FindButton(const QString& target)
{
    const QString name = target.section(QLatin1Char('#'), 0, 0);
    const QString tag = target.section(QLatin1Char('#'), 1);
    for (QWidget* window : ShownWindows())
        for (QAbstractButton* button : window->findChildren<QAbstractButton*>(name))
            if (button->isVisible() && button->isEnabled() && (tag.isEmpty() || button->property("tag") == tag))
                return button;
    return nullptr;
}

QWidget* FindWidget(const QString& name)
{
    for (QWidget* window : ShownWindows()) {
        if (window->objectName() == name)
            return window;
        for (QWidget* widget : window->findChildren<QWidget*>(name))
            if (widget->isVisible() && widget->isEnabled())
                return widget;
    }
    return nullptr;
}

void PressKey(const QString& key, QWidget* widget)
{
    if (auto* view = qobject_cast<QAbstractItemView*>(widget); view && !view->currentIndex().isValid())
        view->setCurrentIndex(view->model()->index(0, 0));
    QKeyEvent press(QEvent::KeyPress, QKeySequence::fromString(key)[0].key(), Qt::NoModifier);
    QApplication::sendEvent(widget, &press);
}

bool Exists(const QString& className)
{
    const QByteArray name = className.toLatin1();
    for (QWidget* widget : QApplication::allWidgets())
        if (widget->inherits(name.constData()))
            return true;
    return false;
}

// Takes the first step off the list and says so; after the last one, says so too.
void StepDone()
{
    std::printf("carddrive: %s\n", pendingSteps.takeFirst().toUtf8().constData());
    if (pendingSteps.isEmpty())
        std::fputs("carddrive: done\n", stdout);
    std::fflush(stdout);
}

void Tick()
{
    if (pendingSteps.isEmpty())
        return;
    // The next tick is set first: a click may run a modal window's own loop, which
    // turns it while the click has not returned.
    QTimer::singleShot(100, &Tick);
    const QString verb = pendingSteps.first().section(QLatin1Char(' '), 0, 0);
    const QString what = pendingSteps.first().section(QLatin1Char(' '), 1);
    static int waited = 0;
    if (verb == QLatin1String("click")) {
        if (QAbstractButton* button = FindButton(what)) {
            waited = 0;
            StepDone();
            button->click();
            return;
        }
    } else if (verb == QLatin1String("press")) {
        const QString key = what.section(QLatin1Char(' '), 0, 0);
        if (QWidget* widget = FindWidget(what.section(QLatin1Char(' '), 1))) {
            waited = 0;
            StepDone();
            PressKey(key, widget);
            return;
        }
    } else if (Exists(what)) {
        waited = 0;
        StepDone();
        return;
    }
    // Every ten seconds of waiting, what is in front, for the test's failure message.
    if (++waited % 100 == 0) {
        QStringList shown;
        for (QWidget* window : ShownWindows())
            shown << window->objectName();
        std::fprintf(stderr, "carddrive: waiting to %s; in front: %s\n", pendingSteps.first().toUtf8().constData(),
                     shown.join(QLatin1Char(' ')).toUtf8().constData());
    }
}

void StartDriving()
{
    pendingSteps = qEnvironmentVariable("CARD_TEST_DRIVE").split(QLatin1Char(';'), Qt::SkipEmptyParts);
    if (!pendingSteps.isEmpty())
        QTimer::singleShot(100, &Tick);
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(StartDriving)
