/*
 * Test helpers for the suites. StateTest resets program-wide state before each test. FixturePath
 * joins a name onto the fixtures folder fixed at compile time. RunWithFileSizeLimit lowers the
 * process's file-size limit around a body and then restores it. HugeDeclaredPng reads the preview
 * cell out of a fixture project.
 */
#include "testsupport.h"

#include "platform/programstate.h"

void StateTest::SetUp()
{
    ResetProgramState();
}

QString FixturePath(const QString& name)
{
    return QStringLiteral(CARD_TEST_FIXTURES "/") + name;
}

#include <csignal>
#include <sys/resource.h>

bool RunWithFileSizeLimit(long limit, const std::function<void()>& body)
{
    struct rlimit saved {};
    if (getrlimit(RLIMIT_FSIZE, &saved) != 0)
        return false;
    struct rlimit small = saved;
    small.rlim_cur = rlim_t(limit);
    // SIGXFSZ is ignored so that a write past the limit fails with an error rather than killing
    // the test process; the old handler comes back on every exit path after this line.
    auto oldHandler = signal(SIGXFSZ, SIG_IGN);
    if (setrlimit(RLIMIT_FSIZE, &small) != 0) {
        signal(SIGXFSZ, oldHandler);
        return false;
    }
    body();
    setrlimit(RLIMIT_FSIZE, &saved);
    signal(SIGXFSZ, oldHandler);
    return true;
}

#include <QFile>

#include "platform/projectcontainer.h"

QByteArray HugeDeclaredPng()
{
    QFile file(FixturePath(QStringLiteral("hostile/vtb_big_preview.vtb")));
    ProjectContainer container;
    if (!file.open(QIODevice::ReadOnly) || !OpenProjectFile(file.readAll(), 1, container))
        return {};
    return container.Cell(kPreviewCell);
}
