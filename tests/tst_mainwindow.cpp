/*
 * Drives the planner's main window through PlannerWindow. Each test starts from a fresh window
 * holding the 18 built-in catalogue rows and the default 1000 by 400 room. The first tests check
 * the fixed layout, the File menu and the catalogue table. The rest follow the paths through the
 * buttons: removing and adding catalogue rows, copying the current row onto the plan, and
 * replacing or resetting the room. Modal dialogs are answered by ModalDriver handlers that are
 * registered before the press or action that opens them. Pictures are checked by rendering the
 * room area and comparing pixels.
 */
#include "mainwindow/mainwindow.h"
#include "plan/furnitureitem.h"
#include "support/mainwindowaccess.h"
#include "support/modaldriver.h"
#include "support/plannerwindow.h"
#include "support/viewinput.h"

#include <QAction>
#include <QDialogButtonBox>
#include <QGraphicsView>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPushButton>
#include <QSlider>
#include <QStandardItemModel>
#include <QStatusBar>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>

namespace {

// The room picture a new window shows; tests that change the room back to it compare against the
// same file.
const QString defaultRoom = QStringLiteral(":/Pictures/Pictures/background.png");

} // namespace

class TestMainWindow : public QObject
{
    Q_OBJECT

private slots:
    void windowHasItsTitleSizeAndWidgets();
    void fileMenuListsCommandsInOrder();
    void catalogueStartsWithBuiltInPieces();
    void catalogueViewSettings();
    void removeTakesOutTheCurrentRow();
    void removeWithoutCurrentRowDoesNothing();
    void removingEveryRowThenAddingMakesRowZero();
    void addToPlanCopiesTheCurrentRow_data();
    void addToPlanCopiesTheCurrentRow();
    void addToPlanWithoutCurrentRowDoesNothing();
    void planStartsWithTheStretchedRoom();
    void resetClearsPiecesAndKeepsRoom();
    void roomChangeReplacesSizeAndPictureAndEmptiesPlan();
    void unreadableRoomPictureLeavesEmptyRoom();
    void extremeRoomSizes_data();
    void extremeRoomSizes();
    void newItemDialogAppendsConfirmedEntry();
    void backgroundDialogReplacesRoom();
    void cancelledDialogsChangeNothing();
    void helpShowsTutorial();
};

void TestMainWindow::windowHasItsTitleSizeAndWidgets()
{
    PlannerWindow planner;
    QCOMPARE(planner.window.objectName(), QStringLiteral("MainWindow"));
    QCOMPARE(planner.window.windowTitle(), QStringLiteral("MainWindow"));
    QCOMPARE(planner.window.size(), QSize(1361, 466));
    QVERIFY(!planner.window.findChild<QToolBar *>());
    QVERIFY(!planner.window.findChild<QStatusBar *>());

    // Name, text and tooltip for each of the four push buttons; the empty tooltip is compared as
    // well, so the background button must have none.
    const QList<std::tuple<const char *, QString, QString>> buttons = {
        {"buttonAddToView", "Add selected item to plan",
         "Add the selected piece of furniture to the room."},
        {"buttonAddToList", "Add new item to list", "Add a new piece of furniture to the list."},
        {"buttonRemoveFromList", "Remove item from list",
         "Remove the selected piece of furniture from the list."},
        {"buttonChangeBackground", "Change the background", ""},
    };
    for (const auto &[name, text, toolTip] : buttons) {
        QPushButton *button = planner.button(name);
        // QVERIFY2 stops with the object name when a button is missing, before its text is read
        // through a null pointer.
        QVERIFY2(button, name);
        QCOMPARE(button->text(), text);
        QCOMPARE(button->toolTip(), toolTip);
    }

    QGraphicsView *view = planner.view();
    // This grey, 195, 194, 202, is also what later tests expect wherever the room draws nothing.
    QCOMPARE(view->backgroundBrush(), QBrush(QColor(195, 194, 202)));
    QVERIFY(view->autoFillBackground());
    QCOMPARE(view->sizePolicy().horizontalPolicy(), QSizePolicy::Expanding);
    QCOMPARE(view->transform(), QTransform());

    QTableView *table = planner.table();
    QCOMPARE(table->minimumSize(), QSize(320, 0));
    QCOMPARE(table->maximumSize(), QSize(300, 16777215));
    QCOMPARE(table->sizePolicy().horizontalPolicy(), QSizePolicy::Fixed);
    // The plan takes the width the catalogue column leaves.
    QVERIFY(view->x() < table->x());
    QVERIFY(view->width() > 900);
}

void TestMainWindow::fileMenuListsCommandsInOrder()
{
    PlannerWindow planner;
    auto *bar = planner.window.findChild<QMenuBar *>("menuBar");
    QVERIFY(bar);
    QCOMPARE(planner.window.menuBar(), bar);
    // The menu bar holds a single entry, the File menu, whose object name is menuSave.
    QCOMPARE(bar->actions().size(), 1);
    auto *menu = planner.window.findChild<QMenu *>("menuSave");
    QCOMPARE(bar->actions().first(), menu->menuAction());
    QCOMPARE(menu->title(), QStringLiteral("File"));

    const QList<QAction *> entries = menu->actions();
    QCOMPARE(entries.size(), 5);
    // An empty name marks where a separator must stand, between Reset and Help; the loop checks it
    // with isSeparator and skips the other checks for it.
    const QStringList names = {"actionSave", "actionLoad", "actionReset", "", "actionHelp"};
    const QStringList texts = {"Save", "Load", "Reset", "", "Help"};
    for (int i = 0; i < entries.size(); ++i) {
        QCOMPARE(entries.at(i)->isSeparator(), names.at(i).isEmpty());
        if (entries.at(i)->isSeparator())
            continue;
        QCOMPARE(entries.at(i)->objectName(), names.at(i));
        QCOMPARE(entries.at(i)->text(), texts.at(i));
        // Each command needs an icon that actually renders at 16 by 16 pixels, not just a non-null
        // QIcon, and none may have a keyboard shortcut.
        QVERIFY(!entries.at(i)->icon().isNull());
        QVERIFY(!entries.at(i)->icon().pixmap(16, 16).isNull());
        QVERIFY(entries.at(i)->shortcut().isEmpty());
    }
}

void TestMainWindow::catalogueStartsWithBuiltInPieces()
{
    const QString p = QStringLiteral(":/Pictures/Pictures/");
    // Expected rows in model order: the name, the width and height in centimetres as text, and the
    // resource path of the picture in the hidden fourth column.
    const QList<QStringList> builtIn = {
        {"big shelf", "90", "30", p + "big shelf.png"},
        {"chair", "40", "40", p + "chair.png"},
        {"coffee_table", "90", "90", p + "coffee_table.png"},
        {"couch", "170", "80", p + "couch.png"},
        {"desk", "140", "60", p + "desk.png"},
        {"desk chair", "50", "50", p + "desk chair.png"},
        {"dining_table", "90", "160", p + "dining_table.png"},
        {"plant", "40", "40", p + "plant.png"},
        {"small shelf", "45", "30", p + "small shelf.png"},
        {"step", "36", "36", p + "step.png"},
        {"stool", "35", "35", p + "stool.png"},
        {"white cabinet", "90", "37", p + "white cabinet.png"},
        {"space for back excercise", "180", "150", p + "back_excercise.png"},
        {"bed", "165", "200", p + "bed.jpg"},
        {"dryer", "140", "56", p + "dryer.jpg"},
        {"nappy changing table", "82", "54", p + "nappychanging.jpg"},
        {"baby bed", "65", "125", p + "babybed.jpg"},
        {"play pen", "240", "140", p + "playpen.png"},
    };
    PlannerWindow planner;
    QCOMPARE(planner.model()->columnCount(), 4);
    QList<QStringList> rows;
    for (int row = 0; row < planner.model()->rowCount(); ++row)
        rows.append(planner.row(row));
    // All 18 rows are compared at once, so a missing, extra or reordered row fails here.
    QCOMPARE(rows, builtIn);
    // Every listed picture must load, so a renamed resource is caught even though the path strings
    // still match.
    for (const QStringList &row : builtIn)
        QVERIFY2(!QPixmap(row.at(3)).isNull(), qPrintable(row.at(3)));
}

void TestMainWindow::catalogueViewSettings()
{
    PlannerWindow planner;
    QTableView *table = planner.table();
    QStandardItemModel *model = planner.model();
    QCOMPARE(model->horizontalHeaderItem(0)->text(), QStringLiteral("Name"));
    QCOMPARE(model->horizontalHeaderItem(1)->text(), QStringLiteral("Width [cm]"));
    QCOMPARE(model->horizontalHeaderItem(2)->text(), QStringLiteral("Height [cm]"));
    // The fourth column has no header item and is hidden; it only carries the picture path.
    QVERIFY(!model->horizontalHeaderItem(3));
    QVERIFY(table->isColumnHidden(3));
    QCOMPARE(table->columnWidth(0), 120);
    QCOMPARE(table->columnWidth(1), 90);
    QCOMPARE(table->columnWidth(2), 90);
    QVERIFY(!table->verticalHeader()->isVisible());
    QVERIFY(!table->showGrid());
    QVERIFY(!table->isSortingEnabled());
    QCOMPARE(table->selectionMode(), QAbstractItemView::SingleSelection);
    QCOMPARE(table->selectionBehavior(), QAbstractItemView::SelectRows);

    // Double-clicking and typing into a cell change nothing.
    const QModelIndex cell = model->index(1, 0);
    // Double-clicks the "chair" cell, types and presses Return; the unchanged text shows no editor
    // opened, and the click still leaves one row selected.
    QTest::mouseDClick(table->viewport(), Qt::LeftButton, {}, table->visualRect(cell).center());
    QTest::keyClicks(table, "sofa");
    QTest::keyClick(table, Qt::Key_Return);
    QCOMPARE(model->item(1, 0)->text(), QStringLiteral("chair"));
    QCOMPARE(table->selectionModel()->selectedRows().size(), 1);
}

void TestMainWindow::removeTakesOutTheCurrentRow()
{
    PlannerWindow planner;
    // Row 1 is read before the removal, to be compared with what moves up into row 0.
    const QStringList second = planner.row(1);
    planner.makeCurrent(0);
    planner.press("buttonRemoveFromList");
    // 18 rows less the current one leaves 17, with the last built-in row, "play pen", now at index
    // 16.
    QCOMPARE(planner.model()->rowCount(), 17);
    QCOMPARE(planner.row(0), second);
    QCOMPARE(planner.row(16).first(), QStringLiteral("play pen"));
}

void TestMainWindow::removeWithoutCurrentRowDoesNothing()
{
    PlannerWindow planner;
    // A fresh window has no current index, so the remove button must do nothing rather than take
    // some default row.
    QVERIFY(!planner.table()->currentIndex().isValid());
    planner.press("buttonRemoveFromList");
    QCOMPARE(planner.model()->rowCount(), 18);
}

void TestMainWindow::removingEveryRowThenAddingMakesRowZero()
{
    PlannerWindow planner;
    planner.makeCurrent(1);
    // A chair from row 1 is placed before the catalogue is emptied, so the checks at the end show
    // the piece does not depend on its row.
    planner.press("buttonAddToView");
    for (int i = 0; i < 18; ++i) {
        // Row 0 is made current before each of the 18 presses, so every press removes a row
        // whatever the current index becomes after a removal.
        planner.table()->setCurrentIndex(planner.model()->index(0, 0));
        planner.press("buttonRemoveFromList");
    }
    QCOMPARE(planner.model()->rowCount(), 0);
    // The header labels belong to the model, not to any row, and survive the removal of the last
    // row.
    QCOMPARE(planner.model()->horizontalHeaderItem(0)->text(), QStringLiteral("Name"));
    planner.press("buttonRemoveFromList"); // nothing left to remove

    // The first number lands in the Height column and the second in Width: 120 and 80 give the row
    // "80", "120".
    MainWindowAccess::addEntry(planner.window, 120, 80, "cot", "/pictures/cot.png");
    QCOMPARE(planner.model()->rowCount(), 1);
    QCOMPARE(planner.row(0), (QStringList{"cot", "80", "120", "/pictures/cot.png"}));
    // The piece placed before keeps its own copy of the removed row.
    QCOMPARE(planner.pieces().size(), 1);
    QCOMPARE(planner.pieces().first()->name, QStringLiteral("chair"));
    QCOMPARE(planner.pieces().first()->width, 40);
}

void TestMainWindow::addToPlanCopiesTheCurrentRow_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<QRectF>("area"); // in the scene
    // Each area is the piece's width and height centred on the position (200, 200): the chair's 40
    // by 40 spans 180 to 220 on both axes.
    QTest::newRow("square chair") << 1 << "chair" << 40 << 40 << QRectF(180, 180, 40, 40);
    QTest::newRow("wide couch") << 3 << "couch" << 170 << 80 << QRectF(115, 160, 170, 80);
    QTest::newRow("tall dining table")
            << 6 << "dining_table" << 90 << 160 << QRectF(155, 120, 90, 160);
    // With a height of 37, the half height rounds down to 18, so the top is 200 - 18 = 182 and the
    // bottom 219, one unit further below the centre than above it.
    QTest::newRow("odd height reaches further down")
            << 11 << "white cabinet" << 90 << 37 << QRectF(155, 182, 90, 37);
}

void TestMainWindow::addToPlanCopiesTheCurrentRow()
{
    QFETCH(int, row);
    QFETCH(QString, name);
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(QRectF, area);
    PlannerWindow planner;
    // The path is read from the hidden fourth column, to check that each piece takes the row's
    // path unchanged.
    const QString picture = planner.row(row).at(3);
    planner.makeCurrent(row);
    planner.press("buttonAddToView");
    // Pressing twice puts two identical pieces at the same place, on the same layer and z value.
    planner.press("buttonAddToView");

    const QList<FurnitureItem *> pieces = planner.pieces();
    QCOMPARE(pieces.size(), 2);
    for (FurnitureItem *piece : pieces) {
        QCOMPARE(piece->name, name);
        QCOMPARE(piece->width, width);
        QCOMPARE(piece->height, height);
        // Both copies start at (200, 200); no offset is added for the second.
        QCOMPARE(piece->pos(), QPointF(200, 200));
        QCOMPARE(piece->sceneBoundingRect(), area);
        QCOMPARE(piece->zValue(), 0.0);
        QCOMPARE(piece->layer, 0);
        QCOMPARE(piece->rotationAngle, 0.0);
        QCOMPARE(piece->picturePath, picture);
        // Only the start of the tooltip is fixed: the piece's name, a line break and the first
        // hint.
        QVERIFY(piece->toolTip().startsWith(name + ":<br> - Click and drag to move it."));
    }
    // The later piece lies on top: a right press takes it, not the first.
    FurnitureItem *first = pieces.last();
    // A right press on a piece removes it, and only the piece hit on top goes.
    ViewInput::press(planner.view(), Qt::RightButton, {200, 200});
    QCOMPARE(planner.pieces(), QList<FurnitureItem *>{first});
}

void TestMainWindow::addToPlanWithoutCurrentRowDoesNothing()
{
    PlannerWindow planner;
    planner.press("buttonAddToView");
    // With no current row, the room stays the only scene item.
    QCOMPARE(planner.scene()->items().size(), 1);
}

void TestMainWindow::planStartsWithTheStretchedRoom()
{
    PlannerWindow planner;
    QGraphicsScene *scene = planner.scene();
    // The default room is 1000 by 400 scene units, and the scene rect matches it exactly.
    QCOMPARE(scene->sceneRect(), QRectF(0, 0, 1000, 400));
    QCOMPARE(scene->items().size(), 1);
    QGraphicsItem *room = scene->items().first();
    QCOMPARE(room->pos(), QPointF(0, 0));
    QCOMPARE(room->zValue(), 0.0);
    // The room takes no mouse buttons, so a press on bare room is not taken by it.
    QCOMPARE(room->acceptedMouseButtons(), Qt::NoButton);
    QCOMPARE(room->sceneBoundingRect(), QRectF(0, 0, 1000, 400));

    // Drawn exactly as the picture scaled to the room without smoothing would be.
    const QImage expected = QPixmap(defaultRoom)
                                    .scaled(1000, 400, Qt::IgnoreAspectRatio,
                                            Qt::FastTransformation)
                                    .toImage()
                                    .convertToFormat(QImage::Format_RGB32);
    QCOMPARE(planner.renderRoom(QRectF(0, 0, 1000, 400)), expected);
}

void TestMainWindow::resetClearsPiecesAndKeepsRoom()
{
    PlannerWindow planner;
    // changeRoom takes the height before the width: 200 and 300 give a 300 by 200 room.
    planner.changeRoom(200, 300, ":/Pictures/Pictures/sofa.jpeg");
    planner.makeCurrent(3);
    for (int i = 0; i < 5; ++i)
        planner.press("buttonAddToView");
    QCOMPARE(planner.pieces().size(), 5);

    planner.action("actionReset")->trigger();
    QCOMPARE(planner.scene()->items().size(), 1);
    QCOMPARE(planner.pieces().size(), 0);
    // Reset keeps the room last chosen, 300 by 200 with its picture, not the default 1000 by 400
    // one.
    QCOMPARE(planner.scene()->sceneRect(), QRectF(0, 0, 300, 200));
    QCOMPARE(planner.scene()->items().first()->sceneBoundingRect(), QRectF(0, 0, 300, 200));
    // Reset leaves the catalogue untouched.
    QCOMPARE(planner.model()->rowCount(), 18);
}

void TestMainWindow::roomChangeReplacesSizeAndPictureAndEmptiesPlan()
{
    PlannerWindow planner;
    planner.makeCurrent(1);
    planner.press("buttonAddToView");
    // Changing the room removes the chair placed before it, leaving the room as the only item.
    planner.changeRoom(200, 300, defaultRoom);
    QCOMPARE(planner.scene()->sceneRect(), QRectF(0, 0, 300, 200));
    QCOMPARE(planner.scene()->items().size(), 1);

    // Confirming the same room again still clears the plan.
    planner.press("buttonAddToView");
    planner.changeRoom(200, 300, defaultRoom);
    QCOMPARE(planner.scene()->items().size(), 1);
    const QImage shown = planner.renderRoom(QRectF(0, 0, 300, 200));
    const QImage expected = QPixmap(defaultRoom)
                                    .scaled(300, 200, Qt::IgnoreAspectRatio,
                                            Qt::FastTransformation)
                                    .toImage();
    // Only the centre pixel is compared, which both images place at (150, 100) of the 300 by 200
    // room.
    QCOMPARE(shown.pixel(150, 100), expected.pixel(150, 100));
}

void TestMainWindow::unreadableRoomPictureLeavesEmptyRoom()
{
    PlannerWindow planner;
    // The path names no file: the room still takes the size it is given but draws no picture.
    planner.changeRoom(400, 1000, "/no/such/room.png");
    QCOMPARE(planner.scene()->items().size(), 1);
    QCOMPARE(planner.scene()->sceneRect(), QRectF(0, 0, 1000, 400));
    // grab renders the whole view, so the middle of the room shows the view's own background
    // colour.
    const QImage image = planner.view()->grab().toImage();
    const QPoint middle = planner.view()->mapFromScene(QPointF(500, 200));
    QCOMPARE(QColor(image.pixel(middle)), QColor(195, 194, 202));
    planner.action("actionReset")->trigger();
    // Reset with the unreadable picture still leaves just the one room item.
    QCOMPARE(planner.scene()->items().size(), 1);
}

void TestMainWindow::extremeRoomSizes_data()
{
    QTest::addColumn<int>("size");
    // 100000 is far larger than the picture, while zero and negative leave no room area; each must
    // still yield one room item and allow Reset and adding a piece.
    QTest::newRow("huge") << 100000;
    QTest::newRow("zero") << 0;
    QTest::newRow("negative") << -500;
}

void TestMainWindow::extremeRoomSizes()
{
    QFETCH(int, size);
    PlannerWindow planner;
    planner.changeRoom(size, size, defaultRoom);
    QCOMPARE(planner.scene()->items().size(), 1);
    planner.action("actionReset")->trigger();
    QCOMPARE(planner.scene()->items().size(), 1);
    planner.makeCurrent(1);
    // The piece placed here hides part of the view, which the empty-room branch below leaves out
    // of its comparison.
    planner.press("buttonAddToView");

    // Shown through the view: a huge room shows its picture stretched without
    // smoothing, so the middle of one picture pixel, scrolled to the middle of the view,
    // shows that pixel's colour. An empty room shows nothing but the view's background
    // around the piece.
    QGraphicsView *view = planner.view();
    const QImage picture = QImage(defaultRoom).convertToFormat(QImage::Format_RGB32);
    const QPoint middlePixel(picture.width() / 2, picture.height() / 2);
    // The scene point under the middle of the picture's centre pixel. For a picture 200 pixels
    // wide, pixel 100 has its middle at 100.5, and with size 100000 this maps to 100000 * 100.5 /
    // 200 = 50250.
    const QPointF middle(size * (middlePixel.x() + 0.5) / picture.width(),
                         size * (middlePixel.y() + 0.5) / picture.height());
    // Scrolls the huge room so that this point lies inside the viewport before it is grabbed.
    view->centerOn(middle);
    const QImage shown = view->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    if (size > 0) {
        QCOMPARE(shown.pixel(view->mapFromScene(middle)), picture.pixel(middlePixel));
    } else {
        // The piece's view rectangle is grown by one pixel on each side, so its edge pixels, which
        // the mapping may round either way, are not compared.
        const QRect piece = view->mapFromScene(planner.pieces().first()->sceneBoundingRect())
                                    .boundingRect()
                                    .adjusted(-1, -1, 1, 1);
        // Every other viewport pixel must be the view's background, showing that a zero or
        // negative room draws nothing.
        for (int y = 0; y < shown.height(); ++y) {
            for (int x = 0; x < shown.width(); ++x) {
                if (!piece.contains(x, y))
                    QCOMPARE(QColor(shown.pixel(x, y)), QColor(195, 194, 202));
            }
        }
    }

    // The far corner of a huge room is the picture's last pixel stretched over it.
    if (size > 0) {
        QCOMPARE(planner.scene()->sceneRect(), QRectF(0, 0, size, size));
        // Renders the last 100 by 100 scene units of the room, where the stretched picture's
        // bottom-right pixel lies.
        const QImage corner = planner.renderRoom(QRectF(size - 100, size - 100, 100, 100));
        QImage expected(corner.size(), QImage::Format_RGB32);
        expected.fill(picture.pixel(picture.width() - 1, picture.height() - 1));
        QCOMPARE(corner, expected);
    }
}

void TestMainWindow::newItemDialogAppendsConfirmedEntry()
{
    QTemporaryDir folder;
    // The resource picture is copied to a temporary file, so the new row gets an ordinary file
    // path.
    const QString picture = folder.filePath("crib.png");
    QVERIFY(QPixmap(":/Pictures/Pictures/babybed.jpg").save(picture));

    PlannerWindow planner;
    // As with addEntry, 120 is the height and 80 the width, so the appended row reads "80", "120".
    QVERIFY(planner.addNewItem("crib", 120, 80, picture));
    QCOMPARE(planner.model()->rowCount(), 19);
    QCOMPARE(planner.row(18), (QStringList{"crib", "80", "120", picture}));
    // Adding a row through the dialog does not make it current.
    QVERIFY(!planner.table()->currentIndex().isValid());

    // The dialog opens again as it was left.
    ModalDriver driver;
    driver.answer("DefineNewItem", [](QWidget *dialog) {
        QCOMPARE(dialog->findChild<QLineEdit *>("nameEdit")->text(), QStringLiteral("crib"));
        // The dialog shows the height as text with the unit appended, so 120 reads "120cm".
        QCOMPARE(dialog->findChild<QLabel *>("heightDisplay")->text(), QStringLiteral("120cm"));
        auto *buttons = dialog->findChild<QDialogButtonBox *>("buttonBox");
        // Ok without changes confirms the values left from last time, which appends a second copy
        // of the row.
        QTest::mouseClick(buttons->button(QDialogButtonBox::Ok), Qt::LeftButton);
    });
    planner.press("buttonAddToList");
    QVERIFY(driver.finished());
    // Row 19 equals row 18 because the reopened dialog kept the name, both sizes and the picture
    // path.
    QCOMPARE(planner.row(19), planner.row(18));
}

void TestMainWindow::backgroundDialogReplacesRoom()
{
    PlannerWindow planner;
    planner.makeCurrent(1);
    planner.press("buttonAddToView");
    ModalDriver driver;
    driver.answer("ChangeBackground", [&](QWidget *dialog) {
        // Slider values are in scene units: 800 wide and 300 high give an 800 by 300 room.
        dialog->findChild<QSlider *>("heightSlider")->setValue(300);
        dialog->findChild<QSlider *>("widthSlider")->setValue(800);
        // The file dialog is answered before pushButton, which opens it, is clicked.
        driver.answerFileDialog(QFINDTESTDATA("../resources/Pictures/sofa.jpeg"));
        QTest::mouseClick(dialog->findChild<QPushButton *>("pushButton"), Qt::LeftButton);
        auto *buttons = dialog->findChild<QDialogButtonBox *>("buttonBox");
        QTest::mouseClick(buttons->button(QDialogButtonBox::Ok), Qt::LeftButton);
    });
    planner.press("buttonChangeBackground");
    QVERIFY(driver.finished());
    QCOMPARE(planner.scene()->sceneRect(), QRectF(0, 0, 800, 300));
    // Confirming the dialog empties the plan, as changeRoom does, so the chair from row 1 is gone.
    QCOMPARE(planner.scene()->items().size(), 1);
    // A pixel that is not black shows the chosen picture was drawn; a room area without a picture
    // renders black.
    QVERIFY(planner.renderRoom(QRectF(0, 0, 800, 300)).pixel(400, 150) != qRgb(0, 0, 0));
}

void TestMainWindow::cancelledDialogsChangeNothing()
{
    PlannerWindow planner;
    planner.makeCurrent(1);
    planner.press("buttonAddToView");
    ModalDriver driver;
    // One handler per dialog class, each pressing Cancel; the same driver answers the two presses
    // in turn.
    for (const char *dialogClass : {"DefineNewItem", "ChangeBackground"}) {
        driver.answer(dialogClass, [](QWidget *dialog) {
            auto *buttons = dialog->findChild<QDialogButtonBox *>("buttonBox");
            QTest::mouseClick(buttons->button(QDialogButtonBox::Cancel), Qt::LeftButton);
        });
    }
    planner.press("buttonAddToList");
    planner.press("buttonChangeBackground");
    QVERIFY(driver.finished());
    // Unlike a confirmed room change, a cancelled one keeps the placed chair and the 1000 by 400
    // room.
    QCOMPARE(planner.model()->rowCount(), 18);
    QCOMPARE(planner.pieces().size(), 1);
    QCOMPARE(planner.scene()->sceneRect(), QRectF(0, 0, 1000, 400));
}

void TestMainWindow::helpShowsTutorial()
{
    PlannerWindow planner;
    ModalDriver driver;
    QString heading;
    driver.answer("TutorialDialog", [&](QWidget *dialog) {
        // The tutorial must be modal; its heading is read as it opens, before any button is
        // pressed.
        QVERIFY(dialog->isModal());
        heading = dialog->findChild<QLabel *>("Heading")->text();
        // After pushButton_2 and then pushButton_3, the second opening below shows the next page,
        // so the dialog keeps the page it was closed on.
        QTest::mouseClick(dialog->findChild<QPushButton *>("pushButton_2"), Qt::LeftButton);
        QTest::mouseClick(dialog->findChild<QPushButton *>("pushButton_3"), Qt::LeftButton);
    });
    planner.action("actionHelp")->trigger();
    QCOMPARE(heading, QStringLiteral("Tutorial - Welcome"));

    // Help opens on the page where the tutorial was closed.
    driver.answer("TutorialDialog", [&](QWidget *dialog) {
        heading = dialog->findChild<QLabel *>("Heading")->text();
        QTest::mouseClick(dialog->findChild<QPushButton *>("pushButton_3"), Qt::LeftButton);
    });
    planner.action("actionHelp")->trigger();
    QVERIFY(driver.finished());
    QCOMPARE(heading, QStringLiteral("Tutorial - Using the list"));
}

// QTEST_MAIN creates the application object the widgets need and runs each private slot, with each
// _data slot feeding the rows of the test of the same name.
QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
