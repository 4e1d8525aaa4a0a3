#pragma once

#include "plan/picturejob.h"

#include <QByteArray>
#include <QObject>
#include <QStringList>

#include <sys/types.h>

class QSocketNotifier;

// One running picture worker, spoken to over a socket that is its standard input and
// output. It leads a process group of its own, so that ending it ends the decode it
// runs too. Nothing here waits for the process: its end is noticed through the socket,
// and it is reaped from the event loop once it is gone.
class PictureWorkerProcess : public QObject
{
    Q_OBJECT
public:
    explicit PictureWorkerProcess(QObject *parent = nullptr);
    // Ends the worker, without waiting for it.
    ~PictureWorkerProcess() override;

    // Starts program with arguments; false when it could not be started.
    bool start(const QString &program, const QStringList &arguments);
    // Sends the job; the answer comes with answered().
    void send(const PictureJob &job);
    // Kills the worker and its decode; no signal follows.
    void end();

signals:
    void answered(const PictureResult &result);
    // The worker ended, or sent what is no message: it is of no more use.
    void failed();

private:
    void readAnswers();
    void writePending();
    void fail();

    pid_t pid = -1;
    int processHandle = -1; // pidfd: readable once the process is gone
    int channel = -1;
    QSocketNotifier *readable = nullptr;
    QSocketNotifier *writable = nullptr;
    QByteArray received;
    QByteArray pending;
};
