#include "modaldriver.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QTest>

#include <memory>

ModalDriver::ModalDriver(int timeLimitMs)
{
    QObject::connect(&poller, &QTimer::timeout, &poller, [this] { poll(); });
    poller.start(10);
    // Repeats, so that a window opened after the first rescue is closed as well.
    QObject::connect(&watchdog, &QTimer::timeout, &watchdog, [this] {
        timedOut = true;
        closeAllModalWindows();
    });
    watchdog.start(timeLimitMs);
}

ModalDriver::~ModalDriver()
{
    closeAllModalWindows();
}

void ModalDriver::answer(const char *className, const Answer &act)
{
    pending.append({[className](const QWidget *modal) { return modal->inherits(className); },
                     act});
}

bool ModalDriver::runModal(QDialog &dialog, const std::function<void()> &script)
{
    // The limit holds for each run, however many runs one driver has seen before.
    watchdog.start();
    bool endedByScript = false;
    // The watchdog may end the run between the script being scheduled and it starting;
    // it must then not start at all, since what it refers to is gone.
    const auto runOver = std::make_shared<bool>(false);
    // First in the queue: the script queues the answers for the windows it opens.
    pending.prepend({[&dialog](const QWidget *modal) { return modal == &dialog; },
                     [&, runOver](QWidget *) {
                         if (*runOver)
                             return;
                         script();
                         endedByScript = !dialog.isVisible();
                         if (!endedByScript)
                             dialog.reject(); // need not wait for the watchdog
                     }});
    dialog.setModal(true);
    dialog.exec();
    *runOver = true;
    const bool clean = endedByScript && finished();
    pending.clear();
    return clean;
}

void ModalDriver::poll()
{
    if (pending.isEmpty())
        return;
    QWidget *modal = QApplication::activeModalWidget();
    if (!modal || !modal->isVisible() || !pending.first().fits(modal))
        return;
    // A window whose answer is still under way (waiting in a window it opened) is
    // not answered again; once its answer has returned it may be.
    if (busy.contains(modal))
        return;
    const Pending next = pending.takeFirst();
    busy.append(modal);
    // Acting may open a nested modal loop; run it outside this timer's handler, since
    // Qt does not deliver a timer again while its handler is still running.
    QTimer::singleShot(0, &poller, [this, act = next.act, window = QPointer<QWidget>(modal)] {
        if (window)
            act(window);
        busy.removeAll(window);
        busy.removeAll(nullptr);
    });
}

void ModalDriver::closeAllModalWindows()
{
    for (int depth = 0; depth < 8; ++depth) {
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal)
            return;
        if (auto *dialog = qobject_cast<QDialog *>(modal))
            dialog->reject();
        else
            modal->close();
    }
}

namespace {

void press(QMessageBox *box, QMessageBox::StandardButton button)
{
    if (QAbstractButton *pressed = box->button(button))
        QTest::mouseClick(pressed, Qt::LeftButton);
    else
        box->reject();
}

// Typed into the name field as a user would, then confirmed with Return.
void pick(QFileDialog *dialog, const QString &fileName)
{
    auto *nameField = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
    if (fileName.isEmpty() || !nameField) {
        dialog->reject();
        return;
    }
    nameField->clear();
    // QTest can only type printable ASCII; anything else (other letters, a line break)
    // arrives as an input method or a paste would bring it.
    bool typeable = true;
    for (QChar c : fileName)
        typeable = typeable && c.unicode() >= 0x20 && c.unicode() < 0x7f;
    if (typeable)
        QTest::keyClicks(nameField, fileName);
    else
        nameField->insert(fileName);
    QTest::keyClick(nameField, Qt::Key_Return);
}

} // namespace

void ModalDriver::answerMessageBox(QString *title, QString *text,
                                   QMessageBox::StandardButton button)
{
    answer("QMessageBox", [title, text, button](QWidget *modal) {
        auto *box = static_cast<QMessageBox *>(modal);
        if (title)
            *title = box->windowTitle();
        if (text)
            *text = box->text();
        press(box, button);
    });
}

void ModalDriver::answerMessageBox(QList<Message> *shown, QMessageBox::StandardButton button)
{
    answer("QMessageBox", [shown, button](QWidget *modal) {
        auto *box = static_cast<QMessageBox *>(modal);
        shown->append({box->windowTitle(), box->text(), box->standardButtons()});
        press(box, button);
    });
}

void ModalDriver::answerFileDialog(const QString &fileName, QString *caption)
{
    answer("QFileDialog", [fileName, caption](QWidget *modal) {
        auto *dialog = static_cast<QFileDialog *>(modal);
        if (caption)
            *caption = dialog->windowTitle();
        pick(dialog, fileName);
    });
}

void ModalDriver::answerFileDialog(const QString &fileName, QStringList *nameFilters)
{
    answer("QFileDialog", [fileName, nameFilters](QWidget *modal) {
        auto *dialog = static_cast<QFileDialog *>(modal);
        *nameFilters = dialog->nameFilters();
        pick(dialog, fileName);
    });
}

void ModalDriver::answerFileDialog(const QString &fileName, const QString &caption,
                                   const QStringList &nameFilters)
{
    answer("QFileDialog", [=](QWidget *modal) {
        auto *dialog = static_cast<QFileDialog *>(modal);
        const QString shownCaption = dialog->windowTitle();
        const QStringList shownFilters = dialog->nameFilters();
        // Answered before comparing, so that a mismatch fails the test without leaving
        // the dialog open until the watchdog comes.
        pick(dialog, fileName);
        QCOMPARE(shownCaption, caption);
        QCOMPARE(shownFilters, nameFilters);
    });
}
