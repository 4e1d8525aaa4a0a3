/*
 * Wraps a MainWindow for the benchmarks: construction filters one platform message, shows the
 * window, waits for it to be exposed, then settles. view and table are found by object name, and
 * load and save go through MainWindowAccess.
 */
#include "benchwindow.h"

#include "support/mainwindowaccess.h"

#include <QCoreApplication>
#include <QGraphicsView>
#include <QTableView>
#include <QTest>

namespace {

QtMessageHandler forwardedHandler = nullptr;

void dropPlatformNotices(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    // Only messages with this text are dropped; the rest reach the handler that was installed
    // before, if there was one.
    if (text.contains(QLatin1String("does not support propagateSizeHints")))
        return;
    if (forwardedHandler)
        forwardedHandler(type, context, text);
}

} // namespace

BenchWindow::BenchWindow()
{
    ignorePlatformNotices();
    mainWindow.show();
    if (!QTest::qWaitForWindowExposed(&mainWindow))
        qWarning("The main window was never exposed; figures will lack painting.");
    settle();
}

QGraphicsView *BenchWindow::view() const
{
    return mainWindow.findChild<QGraphicsView *>(QStringLiteral("graphicsView"));
}

QGraphicsScene *BenchWindow::scene() const
{
    return view()->scene();
}

QTableView *BenchWindow::table() const
{
    return mainWindow.findChild<QTableView *>(QStringLiteral("tableView"));
}

bool BenchWindow::load(const QString &fileName)
{
    MainWindowAccess::load(mainWindow, fileName);
    return true;
}

bool BenchWindow::save(const QString &fileName)
{
    MainWindowAccess::save(mainWindow, fileName);
    return true;
}

void BenchWindow::settle()
{
    // Handling one round of events can post the next (a dirty region posts a repaint),
    // so a few rounds are delivered.
    for (int round = 0; round < 3; ++round) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
}

void BenchWindow::ignorePlatformNotices()
{
    // The static initializer runs once, so a second call cannot install the filter over itself.
    // That would make forwardedHandler point at dropPlatformNotices, which would then call itself.
    static const bool installed = [] {
        forwardedHandler = qInstallMessageHandler(dropPlatformNotices);
        return true;
    }();
    Q_UNUSED(installed);
}
