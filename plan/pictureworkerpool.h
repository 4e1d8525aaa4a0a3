#pragma once

#include "plan/picturejob.h"

#include <QList>
#include <QObject>
#include <QQueue>
#include <QThread>

class PictureWorkerProcess;
class QTimer;

// Decodes pictures in worker processes, never in the planner's: a decoder that crashes,
// hangs or takes too much costs the one picture it was decoding. At most one worker
// per core, each started when first needed and then kept for the next jobs. Nothing
// here blocks the thread it runs on.
class PictureWorkerPool : public QObject
{
    Q_OBJECT
public:
    struct Limits
    {
        // The address space of the process that decodes one picture: room for the
        // decoder's own limit (PictureDecoder::fullDecodeLimitMb), the scaled copy
        // and the libraries.
        qint64 memoryBytes = qint64(3) << 30;
        // Processor time for one picture; past it the decode is ended.
        int cpuSecondsPerPicture = 20;
        // From sending a job to its answer; past it the worker is killed.
        int wallClockMsPerJob = 30000;
        // How many workers may run at once.
        int workers = QThread::idealThreadCount();
    };

    explicit PictureWorkerPool(QObject *parent = nullptr);
    explicit PictureWorkerPool(const Limits &limits, QObject *parent = nullptr);
    // Ends its workers; never waits for them.
    ~PictureWorkerPool() override;

    // Queues the job and returns its ticket at once; never blocks, never touches the file.
    quint64 request(const PictureJob &job);
    // Jobs asked for and not yet finished.
    int pendingCount() const;

    // The worker program: where it is built or installed, beside the running program's
    // folder; else where this build installs it.
    static QString workerProgram();

signals:
    // Exactly once per ticket, always later from the event loop (never inside request()).
    // A receiver that ends the pool does so with deleteLater().
    void finished(quint64 ticket, const PictureResult &result);

private:
    struct Slot
    {
        PictureWorkerProcess *process = nullptr;
        QTimer *deadline = nullptr;
        quint64 ticket = 0; // 0: idle
        QString storedPath; // of the job it runs
    };
    struct Queued
    {
        quint64 ticket;
        PictureJob job;
    };

    void scheduleDispatch();
    void dispatch();
    Slot *idleSlot();
    PictureWorkerProcess *startWorker();
    void answer(Slot *slot, const PictureResult &result);
    void abandon(Slot *slot);
    Slot *slotOf(const QObject *member);

    Limits limits;
    QList<Slot *> workerSlots;
    QQueue<Queued> queue;
    quint64 lastTicket = 0;
    bool dispatchScheduled = false;
};
