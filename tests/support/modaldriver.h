#pragma once

#include <QList>
#include <QMessageBox>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QWidget>

#include <functional>

class QDialog;

// Drives modal windows from inside their own event loops. Each answer waits for the
// next window of its kind to become the active modal widget, then acts on it; a
// watchdog closes every modal window once the time limit has passed, so a window
// that nobody answers fails the test instead of hanging it.
class ModalDriver
{
public:
    using Answer = std::function<void(QWidget *modal)>;

    // What a message box showed the user.
    struct Message
    {
        QString title;
        QString text;
        QMessageBox::StandardButtons buttons;
    };

    explicit ModalDriver(int timeLimitMs = 10000);
    ~ModalDriver();

    // Queues an answer for the next modal window that inherits className.
    void answer(const char *className, const Answer &act);

    // Presses a button (OK unless told) in the next message box, recording its title
    // and text.
    void answerMessageBox(QString *title = nullptr, QString *text = nullptr,
                          QMessageBox::StandardButton button = QMessageBox::Ok);
    // The same, appending all the box showed to shown.
    void answerMessageBox(QList<Message> *shown,
                          QMessageBox::StandardButton button = QMessageBox::Ok);
    // Types fileName into the next file dialog and accepts it; an empty name cancels.
    void answerFileDialog(const QString &fileName, QString *caption = nullptr);
    // The same, recording the name filters the dialog offered.
    void answerFileDialog(const QString &fileName, QStringList *nameFilters);
    // The same, and the test fails unless the dialog offers exactly this caption and
    // these name filters.
    void answerFileDialog(const QString &fileName, const QString &caption,
                          const QStringList &nameFilters);

    // Runs the dialog as the main window does (setModal, exec), with the script acting
    // inside it once it is the active modal widget. True when the script ended the run
    // itself, every answer it queued ran and the watchdog never had to step in. A script
    // that leaves the dialog open has it rejected at once, and answers still queued
    // when the run ends are dropped, so that they cannot act in a later run.
    bool runModal(QDialog &dialog, const std::function<void()> &script);

    // True once every queued answer has run and the watchdog never had to step in.
    bool finished() const { return pending.isEmpty() && !timedOut; }
    bool hasTimedOut() const { return timedOut; }

private:
    struct Pending
    {
        std::function<bool(const QWidget *modal)> fits;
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
