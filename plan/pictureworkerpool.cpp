/*
 * Runs picture jobs in separate worker processes, at most limits.workers at once. request() queues
 * a job under a new ticket and posts one dispatch() to the event loop; dispatch hands queued jobs
 * to idle slots, starting a worker for a slot that has none, and arms the slot's deadline. A slot
 * holds one job at a time, ticket 0 meaning idle. An answer frees the slot; a failure, a passed
 * deadline or an unasked answer ends its process, and the slot starts a fresh one for its next
 * job.
 */
#include "pictureworkerpool.h"

#include "plan/pictureworkerprocess.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTimer>

#include <algorithm>

namespace {

const char workerName[] = "roomplanner-picture-worker";

} // namespace

PictureWorkerPool::PictureWorkerPool(QObject *parent) : PictureWorkerPool(Limits(), parent) { }

PictureWorkerPool::PictureWorkerPool(const Limits &limits, QObject *parent)
    : QObject(parent), limits(limits)
{
    // At least one slot, so queued jobs always have somewhere to go: 0 workers becomes 1.
    this->limits.workers = std::max(1, limits.workers);
}

PictureWorkerPool::~PictureWorkerPool()
{
    // Processes are deleted here; the deadline timers are children of the pool and go with it.
    for (Slot *slot : std::as_const(workerSlots)) {
        delete slot->process;
        delete slot;
    }
}

QString PictureWorkerPool::workerProgram()
{
    // The worker is looked for in ROOMPLANNER_WORKER_DIR beside the program's folder, else at the
    // installed path.
    QString besideProgram = QDir::cleanPath(QCoreApplication::applicationDirPath()
                                                  + QStringLiteral("/../" ROOMPLANNER_WORKER_DIR "/")
                                                  + QLatin1String(workerName));
    if (QFileInfo(besideProgram).isExecutable())
        return besideProgram;
    return QStringLiteral(ROOMPLANNER_INSTALLED_WORKER_DIR "/") + QLatin1String(workerName);
}

quint64 PictureWorkerPool::request(const PictureJob &job)
{
    // Tickets start at 1, since 0 marks an idle slot.
    queue.enqueue({++lastTicket, job});
    scheduleDispatch();
    return lastTicket;
}

int PictureWorkerPool::pendingCount() const
{
    const auto busy = std::count_if(workerSlots.cbegin(), workerSlots.cend(),
                                    [](const Slot *slot) { return slot->ticket != 0; });
    return int(queue.size() + busy);
}

void PictureWorkerPool::scheduleDispatch()
{
    // Many requests in one turn of the event loop post a single dispatch; the flag is cleared as
    // dispatch starts, so later requests post again.
    if (dispatchScheduled)
        return;
    dispatchScheduled = true;
    QMetaObject::invokeMethod(this, &PictureWorkerPool::dispatch, Qt::QueuedConnection);
}

void PictureWorkerPool::dispatch()
{
    dispatchScheduled = false;
    while (!queue.isEmpty()) {
        Slot *slot = idleSlot();
        if (!slot)
            return;
        const Queued next = queue.dequeue();
        if (!slot->process) {
            slot->process = startWorker();
            if (!slot->process) {
                // No worker to be had: the picture cannot be read, as a file that is not there.
                emit finished(next.ticket, {next.job.storedPath, {}, {}});
                continue;
            }
        }
        slot->ticket = next.ticket;
        slot->storedPath = next.job.storedPath;
        slot->process->send(next.job);
        // A job still running when the deadline fires is abandoned.
        slot->deadline->start(limits.wallClockMsPerJob);
    }
}

PictureWorkerPool::Slot *PictureWorkerPool::idleSlot()
{
    const auto idle = std::find_if(workerSlots.cbegin(), workerSlots.cend(),
                                   [](const Slot *slot) { return slot->ticket == 0; });
    if (idle != workerSlots.cend())
        return *idle;
    if (workerSlots.size() >= limits.workers)
        return nullptr;
    auto *slot = new Slot;
    slot->deadline = new QTimer(this);
    slot->deadline->setSingleShot(true);
    connect(slot->deadline, &QTimer::timeout, this, [this, slot] { abandon(slot); });
    workerSlots.append(slot);
    return slot;
}

PictureWorkerProcess *PictureWorkerPool::startWorker()
{
    auto *process = new PictureWorkerProcess(this);
    const QStringList arguments = {
        QStringLiteral("--memory-bytes"), QString::number(limits.memoryBytes),
        QStringLiteral("--cpu-seconds"), QString::number(limits.cpuSecondsPerPicture)};
    if (!process->start(workerProgram(), arguments)) {
        delete process;
        return nullptr;
    }
    // Signals find their slot through slotOf, so a process already abandoned, with its deletion
    // pending, finds none and is ignored.
    connect(process, &PictureWorkerProcess::answered, this, [this, process](const PictureResult &result) {
        if (Slot *slot = slotOf(process))
            answer(slot, result);
    });
    connect(process, &PictureWorkerProcess::failed, this, [this, process] {
        if (Slot *slot = slotOf(process))
            abandon(slot);
    });
    return process;
}

PictureWorkerPool::Slot *PictureWorkerPool::slotOf(const QObject *member)
{
    const auto found = std::find_if(workerSlots.cbegin(), workerSlots.cend(),
                                    [member](const Slot *slot) { return slot->process == member; });
    return found != workerSlots.cend() ? *found : nullptr;
}

void PictureWorkerPool::answer(Slot *slot, const PictureResult &result)
{
    const quint64 ticket = slot->ticket;
    if (ticket == 0) {
        // An answer nobody asked for: the worker is not to be trusted.
        return abandon(slot);
    }
    // The slot is freed before finished is emitted, so a receiver that asks pendingCount or
    // requests again sees it idle.
    slot->ticket = 0;
    slot->deadline->stop();
    scheduleDispatch();
    emit finished(ticket, result);
}

// The worker crashed, was killed, sent nonsense or passed its time: it is ended, and
// its job, if any, finishes as a picture that could not be read.
void PictureWorkerPool::abandon(Slot *slot)
{
    const quint64 ticket = slot->ticket;
    slot->ticket = 0;
    slot->deadline->stop();
    // Deleted later, since abandon can run inside the process's own failed signal.
    slot->process->end();
    slot->process->deleteLater();
    slot->process = nullptr;
    scheduleDispatch();
    if (ticket != 0)
        emit finished(ticket, {slot->storedPath, {}, {}});
}
