#include "pictureworkerprocess.h"

#include <QCoreApplication>
#include <QFile>
#include <QSocketNotifier>
#include <QTimer>

#include <algorithm>
#include <cerrno>
#include <iterator>
#include <csignal>
#include <vector>

#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace {

int openProcessHandle(pid_t pid)
{
#ifdef SYS_pidfd_open
    return int(syscall(SYS_pidfd_open, pid, 0));
#else
    Q_UNUSED(pid);
    return -1;
#endif
}

// A killed process may take its time to go: one blocked in the kernel on a network
// share that stopped answering goes only when that call returns. It is reaped from
// the event loop when its handle says it is gone, by whoever is still there then.
void reapLater(pid_t pid, int handle)
{
    if (waitpid(pid, nullptr, WNOHANG) != 0 || !QCoreApplication::instance()) {
        if (handle >= 0)
            ::close(handle);
        return;
    }
    if (handle < 0) {
        // Without a handle, the process is looked at now and then.
        auto *poll = new QTimer(QCoreApplication::instance());
        QObject::connect(poll, &QTimer::timeout, poll, [poll, pid] {
            if (waitpid(pid, nullptr, WNOHANG) != 0)
                poll->deleteLater();
        });
        poll->start(1000);
        return;
    }
    auto *gone = new QSocketNotifier(handle, QSocketNotifier::Read, QCoreApplication::instance());
    QObject::connect(gone, &QSocketNotifier::activated, gone, [gone, pid, handle] {
        waitpid(pid, nullptr, WNOHANG);
        gone->setEnabled(false);
        ::close(handle);
        gone->deleteLater();
    });
}

// What the new process runs, made before fork(): after it, the child may only make
// calls that are safe between fork and exec.
struct Command
{
    QList<QByteArray> storage;
    std::vector<char *> argv;

    Command(const QString &program, const QStringList &arguments)
    {
        storage.append(QFile::encodeName(program));
        for (const QString &argument : arguments)
            storage.append(argument.toLocal8Bit());
        std::transform(storage.begin(), storage.end(), std::back_inserter(argv),
                       [](QByteArray &bytes) { return bytes.data(); });
        argv.push_back(nullptr);
    }
};

[[noreturn]] void runInChild(const Command &command, int channel, pid_t planner)
{
    setpgid(0, 0);
    // The worker goes with the planner, however the planner ends.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (getppid() != planner)
        _exit(127);
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    signal(SIGPIPE, SIG_DFL);
    if (dup2(channel, STDIN_FILENO) < 0 || dup2(channel, STDOUT_FILENO) < 0)
        _exit(127);
    close_range(STDERR_FILENO + 1, ~0U, 0);
    execve(command.argv.front(), command.argv.data(), environ);
    _exit(127);
}

} // namespace

PictureWorkerProcess::PictureWorkerProcess(QObject *parent) : QObject(parent) { }

PictureWorkerProcess::~PictureWorkerProcess()
{
    end();
}

bool PictureWorkerProcess::start(const QString &program, const QStringList &arguments)
{
    int ends[2];
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0)
        return false;
    const Command command(program, arguments);
    const pid_t planner = getpid();
    pid = fork();
    if (pid == 0)
        runInChild(command, ends[1], planner);
    ::close(ends[1]);
    if (pid < 0) {
        ::close(ends[0]);
        return false;
    }
    // Also from here, so that a kill sent before the child ran setpgid() finds the group.
    setpgid(pid, pid);
    processHandle = openProcessHandle(pid);
    channel = ends[0];
    fcntl(channel, F_SETFL, fcntl(channel, F_GETFL) | O_NONBLOCK);
    readable = new QSocketNotifier(channel, QSocketNotifier::Read, this);
    connect(readable, &QSocketNotifier::activated, this, &PictureWorkerProcess::readAnswers);
    writable = new QSocketNotifier(channel, QSocketNotifier::Write, this);
    writable->setEnabled(false);
    connect(writable, &QSocketNotifier::activated, this, &PictureWorkerProcess::writePending);
    return true;
}

void PictureWorkerProcess::send(const PictureJob &job)
{
    pending.append(PictureWire::frame(job));
    writePending();
}

void PictureWorkerProcess::end()
{
    if (pid <= 0)
        return;
    // The group: the worker and the decode it runs.
    ::kill(-pid, SIGKILL);
    ::kill(pid, SIGKILL);
    delete readable;
    delete writable;
    readable = writable = nullptr;
    ::close(channel);
    channel = -1;
    reapLater(pid, processHandle);
    pid = -1;
    processHandle = -1;
}

void PictureWorkerProcess::writePending()
{
    while (!pending.isEmpty()) {
        // Not a signal when the worker is gone: its end is noticed as it reads.
        const ssize_t put = ::send(channel, pending.constData(), size_t(pending.size()),
                                   MSG_NOSIGNAL | MSG_DONTWAIT);
        if (put < 0 && errno == EINTR)
            continue;
        if (put < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            break;
        if (put < 0)
            return fail();
        pending.remove(0, put);
    }
    writable->setEnabled(!pending.isEmpty());
}

void PictureWorkerProcess::readAnswers()
{
    // Read straight into the buffer, in pieces as large as a picture's rows come.
    constexpr qsizetype piece = qsizetype(1) << 20;
    bool ended = false;
    for (;;) {
        const qsizetype size = received.size();
        received.resize(size + piece);
        const ssize_t got = ::read(channel, received.data() + size, piece);
        received.resize(size + std::max<ssize_t>(got, 0));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            break;
        if (got <= 0) {
            ended = true;
            break;
        }
    }
    QByteArray message;
    for (;;) {
        const PictureWire::Take take = PictureWire::takeMessage(received, message);
        if (take == PictureWire::Take::Incomplete)
            break;
        PictureResult result;
        if (take == PictureWire::Take::Malformed || !PictureWire::read(message, result))
            return fail();
        emit answered(result);
        // Whoever answered may have ended this worker.
        if (pid <= 0)
            return;
    }
    if (ended)
        fail();
}

void PictureWorkerProcess::fail()
{
    end();
    emit failed();
}
