/*
 * Drives the real MainWindow the way a user would: the constructor shows it, waits for it to be
 * exposed and flushes events, and the accessors look its parts up by object name on every call.
 * Modal steps go through a ModalDriver whose answers are registered before the click or trigger
 * that opens the dialog, because that call returns only once the dialog is closed. Rendering first
 * waits on the picture cache, so images include pictures that arrive later.
 */
#include "plannerwindow.h"

#include "plan/furnitureitem.h"
#include "dialogform.h"
#include "mainwindowaccess.h"
#include "modaldriver.h"
#include "picturearrivals.h"

#include <QAction>
#include <QGraphicsView>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>

namespace {

// The handler that was installed before ours; matching notices are swallowed, and every other
// message goes on to it.
QtMessageHandler forwardedHandler = nullptr;

void dropPlatformNotices(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    if (text.contains(QLatin1String("does not support propagateSizeHints")))
        return;
    if (forwardedHandler)
        forwardedHandler(type, context, text);
}

} // namespace

PlannerWindow::PlannerWindow()
{
    // Done before show(), since each shown window would otherwise print the notice.
    ignorePlatformNotices();
    window.show();
    if (!QTest::qWaitForWindowExposed(&window))
        qWarning("The main window was never exposed, so it was never painted.");
    settle();
}

QGraphicsView *PlannerWindow::view() const
{
    return window.findChild<QGraphicsView *>("graphicsView");
}

QGraphicsScene *PlannerWindow::scene() const
{
    return view()->scene();
}

QTableView *PlannerWindow::table() const
{
    return window.findChild<QTableView *>("tableView");
}

QStandardItemModel *PlannerWindow::model() const
{
    return qobject_cast<QStandardItemModel *>(table()->model());
}

QPushButton *PlannerWindow::button(const char *objectName) const
{
    return window.findChild<QPushButton *>(objectName);
}

QAction *PlannerWindow::action(const char *objectName) const
{
    return window.findChild<QAction *>(objectName);
}

void PlannerWindow::press(const char *buttonName) const
{
    QTest::mouseClick(button(buttonName), Qt::LeftButton);
}

void PlannerWindow::makeCurrent(int row) const
{
    const QModelIndex index = model()->index(row, 0);
    // Scrolling first puts the row inside the viewport, so visualRect gives a point the click can
    // reach; the click lands on the centre of the row's first cell.
    table()->scrollTo(index);
    QTest::mouseClick(table()->viewport(), Qt::LeftButton, {}, table()->visualRect(index).center());
}

FurnitureItem *PlannerWindow::addToPlan(int row) const
{
    makeCurrent(row);
    press("buttonAddToView");
    // Takes the topmost piece as the new one; null when the scene holds no pieces after the press.
    return pieces().isEmpty() ? nullptr : pieces().first();
}

QList<FurnitureItem *> PlannerWindow::pieces() const
{
    QList<FurnitureItem *> result;
    // QGraphicsScene::items() lists in descending stacking order by default, which gives topmost
    // first; items that are not a FurnitureItem are skipped.
    const QList<QGraphicsItem *> items = scene()->items();
    for (QGraphicsItem *item : items) {
        if (auto *piece = dynamic_cast<FurnitureItem *>(item))
            result.append(piece);
    }
    return result;
}

QStringList PlannerWindow::row(int row) const
{
    QStringList texts;
    for (int column = 0; column < model()->columnCount(); ++column) {
        const QStandardItem *item = model()->item(row, column);
        texts.append(item ? item->text() : QString());
    }
    return texts;
}

void PlannerWindow::load(const QString &fileName)
{
    ModalDriver driver;
    driver.answerFileDialog(fileName);
    action("actionLoad")->trigger();
    // Inside a helper, a failing QVERIFY records the failure and returns from this function only,
    // not from the calling test.
    QVERIFY(driver.finished());
}

void PlannerWindow::loadPastDialog(const QString &fileName)
{
    MainWindowAccess::load(window, fileName);
}

void PlannerWindow::savePastDialog(const QString &typedName)
{
    MainWindowAccess::save(window, typedName);
}

bool PlannerWindow::addNewItem(const QString &name, int height, int width,
                               const QString &picture) const
{
    ModalDriver driver;
    // Registered before the press, since pressing opens the dialog modally and returns only once
    // it is closed; driver is captured so Browse's nested file dialog can be answered too.
    driver.answer("DefineNewItem", [&](QWidget *dialog) {
        // The dialog opens with what it held last; the typed name replaces it.
        auto *nameEdit = DialogForm::child<QLineEdit>(*dialog, "nameEdit");
        nameEdit->selectAll();
        QTest::keyClicks(nameEdit, name);
        DialogForm::setSizes(*dialog, height, width);
        DialogForm::browse(driver, *dialog, picture);
        DialogForm::press(*dialog, QDialogButtonBox::Ok);
    });
    press("buttonAddToList");
    return driver.finished();
}

void PlannerWindow::changeRoom(int height, int width, const QString &picture)
{
    MainWindowAccess::changeRoom(window, height, width, picture);
}

QImage PlannerWindow::renderRoom(const QRectF &area) const
{
    if (!waitForPictures())
        qWarning("Pictures still on their way at the deadline.");
    // The image is the area's size, so one scene unit maps to one pixel; an empty target rectangle
    // makes render fill the whole image, and black remains wherever the scene draws nothing.
    QImage image(area.size().toSize(), QImage::Format_RGB32);
    image.fill(Qt::black);
    QPainter painter(&image);
    scene()->render(&painter, QRectF(), area);
    return image;
}

PlanDocument PlannerWindow::plan() const
{
    return MainWindowAccess::plan(window);
}

QString PlannerWindow::pieceShowingOtherwise() const
{
    for (const FurnitureItem *piece : pieces()) {
        if (piece->layer != piece->zValue() || piece->rotation() != piece->rotationAngle) {
            return QStringLiteral("%1 at (%2, %3): layer %4, z value %5, rotation angle %6, "
                                  "turned on screen by %7")
                    .arg(piece->name)
                    .arg(piece->x())
                    .arg(piece->y())
                    .arg(piece->layer)
                    .arg(piece->zValue())
                    .arg(piece->rotationAngle)
                    .arg(piece->rotation());
        }
    }
    return {};
}

void PlannerWindow::settle()
{
    // Handling one round of events can post the next (a dirty region posts a repaint),
    // so a few rounds are delivered.
    for (int round = 0; round < 3; ++round) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
}

void PlannerWindow::ignorePlatformNotices()
{
    // The static makes the install happen once per process; a second install would get this same
    // handler back as the one to forward to, and it would then call itself without end.
    static const bool installed = [] {
        forwardedHandler = qInstallMessageHandler(dropPlatformNotices);
        return true;
    }();
    Q_UNUSED(installed);
}

PictureCache &PlannerWindow::pictures() const
{
    return MainWindowAccess::pictures(const_cast<MainWindow &>(window));
}

bool PlannerWindow::waitForPictures() const
{
    return PictureArrivals::waitForAll(pictures());
}
