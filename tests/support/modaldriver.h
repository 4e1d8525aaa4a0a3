#pragma once

#include <QList>
#include <QMessageBox>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QWidget>

#include <functional>

// Drives modal windows from inside their own event loops. Each answer waits for the
// next window of its kind to become the active modal widget, then acts on it; a
// watchdog closes every modal window once the time limit has passed, so a window
// that nobody answers fails the test instead of hanging it.
class ModalDriver
{
public:
    using Answer = std::function<void(QWidget *modal)>;

    explicit ModalDriver(int timeLimitMs = 10000);
    ~ModalDriver();

    // Queues an answer for the next modal window that inherits className.
    void answer(const char *className, const Answer &act);

    // Presses a button (OK unless told) in the next message box, recording its title
    // and text.
    void answerMessageBox(QString *title = nullptr, QString *text = nullptr,
                          QMessageBox::StandardButton button = QMessageBox::Ok);
    // Types fileName into the next file dialog and accepts it; an empty name cancels.
    void answerFileDialog(const QString &fileName, QString *caption = nullptr);

    // True once every queued answer has run and the watchdog never had to step in.
    bool finished() const { return pending.isEmpty() && !timedOut; }
    bool hasTimedOut() const { return timedOut; }

private:
    struct Pending
    {
        const char *className;
        Answer act;
    };

    void poll();
    void closeAllModalWindows();

    QList<Pending> pending;
    QList<QPointer<QWidget>> busy;
    QTimer poller;
    QTimer watchdog;
    bool timedOut = false;
};
