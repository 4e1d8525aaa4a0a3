#include "plannerwindow.h"

#include "plan/furnitureitem.h"
#include "dialogform.h"
#include "mainwindowaccess.h"
#include "modaldriver.h"

#include <QAction>
#include <QGraphicsView>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>

PlannerWindow::PlannerWindow()
{
    window.show();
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
    table()->scrollTo(index);
    QTest::mouseClick(table()->viewport(), Qt::LeftButton, {}, table()->visualRect(index).center());
}

FurnitureItem *PlannerWindow::addToPlan(int row) const
{
    makeCurrent(row);
    press("buttonAddToView");
    return pieces().isEmpty() ? nullptr : pieces().first();
}

QList<FurnitureItem *> PlannerWindow::pieces() const
{
    QList<FurnitureItem *> result;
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
    QVERIFY(driver.finished());
}

bool PlannerWindow::addNewItem(const QString &name, int height, int width,
                               const QString &picture) const
{
    ModalDriver driver;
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
    QImage image(area.size().toSize(), QImage::Format_RGB32);
    image.fill(Qt::black);
    QPainter painter(&image);
    scene()->render(&painter, QRectF(), area);
    return image;
}
