#include "pairedtiming.h"

#include "mainwindow/mainwindow.h"
#include "support/plannerwindow.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QGraphicsView>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSlider>
#include <QTableView>
#include <QTest>
#include <QVBoxLayout>

#include <cstdio>
#include <memory>

namespace {

constexpr int ratioRuns = 41;

// The bare widgets of the main window: the same classes in the same layouts, with no
// texts, icons, model, scene or connections.
QMainWindow *createPlainMainWindow()
{
    auto *window = new QMainWindow;
    auto *central = new QWidget(window);
    auto *grid = new QGridLayout(central);
    grid->addWidget(new QGraphicsView(central), 0, 0);
    auto *column = new QVBoxLayout;
    column->addWidget(new QPushButton(central));
    column->addWidget(new QTableView(central));
    for (int button = 0; button < 3; ++button)
        column->addWidget(new QPushButton(central));
    grid->addLayout(column, 0, 1);
    window->setCentralWidget(central);

    auto *menuBar = new QMenuBar(window);
    auto *menu = new QMenu(menuBar);
    window->setMenuBar(menuBar);
    menuBar->addAction(menu->menuAction());
    for (int action = 0; action < 4; ++action)
        menu->addAction(new QAction(window));
    return window;
}

// A dialog asking for a size: labels, sliders, a picture path with its button, OK
// and Cancel, as the new item and background dialogs have them.
QDialog *createPlainSizeDialog(int labels, int lineEdits)
{
    auto *dialog = new QDialog;
    auto *grid = new QGridLayout(dialog);
    for (int label = 0; label < labels; ++label)
        grid->addWidget(new QLabel(dialog), label, 0);
    for (int edit = 0; edit < lineEdits; ++edit)
        grid->addWidget(new QLineEdit(dialog), edit, 1);
    grid->addWidget(new QSlider(Qt::Horizontal, dialog), 0, 2);
    grid->addWidget(new QSlider(Qt::Horizontal, dialog), 1, 2);
    grid->addWidget(new QPushButton(dialog), 2, 2);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog);
    grid->addWidget(buttons, 3, 2);
    return dialog;
}

QDialog *createPlainTutorialDialog()
{
    auto *dialog = new QDialog;
    auto *column = new QVBoxLayout(dialog);
    column->addWidget(new QLabel(dialog));
    column->addWidget(new QLabel(dialog));
    auto *row = new QHBoxLayout;
    for (int button = 0; button < 3; ++button)
        row->addWidget(new QPushButton(dialog));
    column->addLayout(row);
    return dialog;
}

// The plain counterpart of everything the MainWindow constructor builds: its window
// and its three dialogs.
struct PlainWindow
{
    std::unique_ptr<QMainWindow> window{createPlainMainWindow()};
    std::unique_ptr<QDialog> newItemDialog{createPlainSizeDialog(6, 2)};
    std::unique_ptr<QDialog> backgroundDialog{createPlainSizeDialog(5, 1)};
    std::unique_ptr<QDialog> tutorialDialog{createPlainTutorialDialog()};

    void show() { window->show(); }
};

template<typename Window>
qsizetype widgetsCreatedBy()
{
    const qsizetype before = QApplication::allWidgets().size();
    Window window;
    return QApplication::allWidgets().size() - before;
}

} // namespace

// Constructing the main window, against the floor: a plain QMainWindow and three
// plain dialogs with the same number of widgets of the same classes.
class BenchConstruction : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void floorHasTheSameWidgets();
    void constructRatio();
    void constructAndShowRatio();

private:
    std::unique_ptr<MainWindow> window;
    std::unique_ptr<PlainWindow> plain;
};

void BenchConstruction::initTestCase()
{
    PlannerWindow::ignorePlatformNotices();
    // The first window of a process pays for styles, fonts and the pictures; shown
    // apart, since the ratios compare windows built once that is paid.
    QElapsedTimer timer;
    timer.start();
    plain = std::make_unique<PlainWindow>();
    const double plainFirst = double(timer.nsecsElapsed()) / 1e6;
    timer.start();
    window = std::make_unique<MainWindow>();
    const double windowFirst = double(timer.nsecsElapsed()) / 1e6;
    std::printf("First construction in the process: the plain window %.3f ms, then the "
                "main window %.3f ms\n", plainFirst, windowFirst);
}

void BenchConstruction::floorHasTheSameWidgets()
{
    const qsizetype windowWidgets = widgetsCreatedBy<MainWindow>();
    const qsizetype plainWidgets = widgetsCreatedBy<PlainWindow>();
    std::printf("Widgets created: main window %lld, plain floor %lld\n", qint64(windowWidgets),
                qint64(plainWidgets));
    QCOMPARE(plainWidgets, windowWidgets);
}

void BenchConstruction::constructRatio()
{
    // Each run's previous window is destroyed untimed, before the clock starts.
    PairedTiming timing(ratioRuns);
    timing.setFigure([this] { window = std::make_unique<MainWindow>(); },
                     [this] { window.reset(); });
    timing.setFloor([this] { plain = std::make_unique<PlainWindow>(); },
                    [this] { plain.reset(); });
    PairedTiming::report(QStringLiteral("construct the main window"), timing.measure());
}

void BenchConstruction::constructAndShowRatio()
{
    // Up to the first frame: construction, showing, layout and the first paint.
    PairedTiming timing(ratioRuns);
    timing.setFigure(
            [this] {
                window = std::make_unique<MainWindow>();
                window->show();
                PlannerWindow::settle();
            },
            [this] {
                window.reset();
                PlannerWindow::settle();
            });
    timing.setFloor(
            [this] {
                plain = std::make_unique<PlainWindow>();
                plain->show();
                PlannerWindow::settle();
            },
            [this] {
                plain.reset();
                PlannerWindow::settle();
            });
    PairedTiming::report(QStringLiteral("construct and show the main window"), timing.measure());
}

QTEST_MAIN(BenchConstruction)
#include "bench_construction.moc"
