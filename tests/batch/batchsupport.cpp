#include "batchsupport.h"

#include <QDeadlineTimer>
#include <QStandardPaths>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace batchtest {

// The tool is started with posix_spawn, not QProcess: QProcess starts it through a
// clone that shares this process's memory until the exec, and the thread sanitizer
// takes that clone for a fork and stops following the synchronisation of the thread
// that started it, so every later test of the binary would report races that are
// none. posix_spawn's child runs none of the sanitizer's code.
QString RunTool(const QString& program, const QStringList& arguments, bool* ok)
{
    if (ok)
        *ok = false;
    const QByteArray path = QFile::encodeName(QStandardPaths::findExecutable(program));
    if (path.isEmpty())
        return {};
    std::vector<QByteArray> words{path};
    for (const QString& argument : arguments)
        words.push_back(QFile::encodeName(argument));
    std::vector<char*> argv;
    for (QByteArray& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);

    int output[2];
    if (pipe2(output, O_CLOEXEC) != 0)
        return {};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, path.constData(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(output[1]);
    if (spawned != 0) {
        close(output[0]);
        return {};
    }

    QByteArray read;
    bool timedOut = false;
    const QDeadlineTimer deadline(60000);
    for (;;) {
        pollfd readable{output[0], POLLIN, 0};
        const int ready = poll(&readable, 1, int(std::max<qint64>(0, deadline.remainingTime())));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0) {
            timedOut = true;
            break;
        }
        char chunk[65536];
        const ssize_t n = ::read(output[0], chunk, sizeof chunk);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        read.append(chunk, qsizetype(n));
    }
    close(output[0]);
    if (timedOut)
        kill(pid, SIGKILL);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    const bool done = !timedOut && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    if (ok)
        *ok = done;
    return done ? QString::fromUtf8(read) : QString();
}

} // namespace batchtest
