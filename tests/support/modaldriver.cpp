#include "modaldriver.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QTest>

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
    pending.append({className, act});
}

void ModalDriver::poll()
{
    if (pending.isEmpty())
        return;
    QWidget *modal = QApplication::activeModalWidget();
    if (!modal || !modal->isVisible() || !modal->inherits(pending.first().className))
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

void ModalDriver::answerMessageBox(QString *title, QString *text,
                                   QMessageBox::StandardButton button)
{
    answer("QMessageBox", [title, text, button](QWidget *modal) {
        auto *box = static_cast<QMessageBox *>(modal);
        if (title)
            *title = box->windowTitle();
        if (text)
            *text = box->text();
        if (QAbstractButton *pressed = box->button(button))
            QTest::mouseClick(pressed, Qt::LeftButton);
        else
            box->reject();
    });
}

void ModalDriver::answerFileDialog(const QString &fileName, QString *caption)
{
    answer("QFileDialog", [fileName, caption](QWidget *modal) {
        auto *dialog = static_cast<QFileDialog *>(modal);
        if (caption)
            *caption = dialog->windowTitle();
        if (fileName.isEmpty()) {
            dialog->reject();
            return;
        }
        // Typed into the name field as a user would, then confirmed with Return.
        auto *nameField = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        if (!nameField) {
            dialog->reject();
            return;
        }
        nameField->clear();
        // QTest can only type ASCII; other letters arrive as an input method would send them.
        bool ascii = true;
        for (QChar c : fileName)
            ascii = ascii && c.unicode() < 0x80;
        if (ascii)
            QTest::keyClicks(nameField, fileName);
        else
            nameField->insert(fileName);
        QTest::keyClick(nameField, Qt::Key_Return);
    });
}
