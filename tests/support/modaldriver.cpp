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
    watchdog.setSingleShot(true);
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
    // A window answered once and still open waits for its own answer to take effect.
    for (const QPointer<QWidget> &seen : std::as_const(answered)) {
        if (seen == modal)
            return;
    }
    const Pending next = pending.takeFirst();
    answered.append(modal);
    next.act(modal);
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

void ModalDriver::answerMessageBox(QString *title, QString *text)
{
    answer("QMessageBox", [title, text](QWidget *modal) {
        auto *box = static_cast<QMessageBox *>(modal);
        if (title)
            *title = box->windowTitle();
        if (text)
            *text = box->text();
        if (QAbstractButton *ok = box->button(QMessageBox::Ok))
            QTest::mouseClick(ok, Qt::LeftButton);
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
        QTest::keyClicks(nameField, fileName);
        QTest::keyClick(nameField, Qt::Key_Return);
    });
}
