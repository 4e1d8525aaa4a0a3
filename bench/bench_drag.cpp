#include "benchplan.h"
#include "benchwindow.h"
#include "paintcounter.h"
#include "pairedtiming.h"

#include "mainwindow/catalogue.h"
#include "plan/furnitureitem.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>
#include <memory>

namespace {

constexpr int pieceCount = 1000;
constexpr int stepsPerRound = 40;
constexpr int rounds = 15;
constexpr double stepLength = 2;
const QPointF grabPoint(500, 200);

void sendMouse(QGraphicsView *view, QEvent::Type type, Qt::MouseButton button,
               Qt::MouseButtons buttons, const QPointF &scenePos)
{
    QWidget *viewport = view->viewport();
    const QPointF at = view->mapFromScene(scenePos);
    QMouseEvent event(type, at, viewport->mapToGlobal(at), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(viewport, &event);
}

} // namespace

// One step of dragging a piece with the left button, through the view's viewport
// with real mouse events and including the repaint the step causes, on a plan of
// 1000 pieces, against the floor: the same drag of the same piece in a plan holding
// nothing else.
class BenchDrag : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void stepsMoveThePieceAndRepaint();
    void step_data();
    void step();
    void stepRatio();

private:
    struct Drag
    {
        std::unique_ptr<BenchWindow> planner;
        PaintCounter *paints = nullptr;
        int steps = 0;
    };

    void openPlan(Drag &drag, const PlanDocument &plan, const char *fileName);
    static QPointF pointerAt(int step);
    static void takeStep(Drag &drag);

    QTemporaryDir directory;
    Drag crowded;
    Drag alone;
};

void BenchDrag::openPlan(Drag &drag, const PlanDocument &plan, const char *fileName)
{
    const QString path = directory.filePath(QLatin1String(fileName));
    QVERIFY(BenchPlan::write(plan, path));
    drag.planner = std::make_unique<BenchWindow>();
    QVERIFY(drag.planner->load(path));
    BenchWindow::settle();
    drag.paints = new PaintCounter(drag.planner->view()->viewport());
}

void BenchDrag::initTestCase()
{
    QVERIFY(directory.isValid());
    PlanDocument plan = BenchPlan::make(0, pieceCount);
    plan.catalogue = Catalogue::builtInEntries();
    openPlan(crowded, plan, "crowded.sav");

    // The floor drags the very piece that lies on top at the grab point, alone.
    const auto *top = dynamic_cast<FurnitureItem *>(
            crowded.planner->scene()->itemAt(grabPoint, QTransform()));
    QVERIFY(top);
    std::printf("The dragged piece (%s, %dx%d cm) overlaps %lld other pieces\n",
                qPrintable(top->name), top->width, top->height,
                qint64(crowded.planner->scene()->items(top->sceneBoundingRect()).size()) - 2);
    plan.pieces = {{top->name, top->width, top->height, top->picturePath, top->pos(),
                    top->layer, top->rotationAngle}};
    openPlan(alone, plan, "alone.sav");

    for (Drag *drag : {&crowded, &alone}) {
        QGraphicsView *view = drag->planner->view();
        sendMouse(view, QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, grabPoint);
        QVERIFY(dynamic_cast<FurnitureItem *>(view->scene()->mouseGrabberItem()));
    }
    BenchWindow::settle();
}

void BenchDrag::cleanupTestCase()
{
    for (Drag *drag : {&crowded, &alone}) {
        sendMouse(drag->planner->view(), QEvent::MouseButtonRelease, Qt::LeftButton,
                  Qt::NoButton, pointerAt(drag->steps));
    }
}

QPointF BenchDrag::pointerAt(int step)
{
    // Back and forth along a line through the grab point, so the piece stays where it
    // started, among the same neighbours.
    const int phase = step % (2 * stepsPerRound);
    const int offset = phase < stepsPerRound ? phase : 2 * stepsPerRound - phase;
    return grabPoint + QPointF(offset * stepLength, 0);
}

void BenchDrag::takeStep(Drag &drag)
{
    ++drag.steps;
    sendMouse(drag.planner->view(), QEvent::MouseMove, Qt::NoButton, Qt::LeftButton,
              pointerAt(drag.steps));
    BenchWindow::settle();
}

void BenchDrag::stepsMoveThePieceAndRepaint()
{
    for (Drag *drag : {&crowded, &alone}) {
        QGraphicsItem *piece = drag->planner->scene()->mouseGrabberItem();
        const int paintsBefore = drag->paints->count();
        takeStep(*drag);
        QCOMPARE(piece->pos(), pointerAt(drag->steps));
        QVERIFY(drag->paints->count() > paintsBefore);
    }
}

void BenchDrag::step_data()
{
    QTest::addColumn<bool>("crowdedPlan");
    QTest::newRow("1000 pieces on the plan") << true;
    QTest::newRow("floor: the piece alone") << false;
}

void BenchDrag::step()
{
    QFETCH(bool, crowdedPlan);
    Drag &drag = crowdedPlan ? crowded : alone;
    QBENCHMARK {
        takeStep(drag);
    }
}

void BenchDrag::stepRatio()
{
    QList<double> crowdedSteps;
    QList<double> aloneSteps;
    int paintsBefore[2] = {crowded.paints->count(), alone.paints->count()};
    QElapsedTimer timer;
    for (int round = 0; round < rounds; ++round) {
        for (int step = 0; step < stepsPerRound; ++step) {
            for (Drag *drag : {&crowded, &alone}) {
                timer.start();
                takeStep(*drag);
                (drag == &crowded ? crowdedSteps : aloneSteps)
                        .append(double(timer.nsecsElapsed()) / 1e6);
            }
        }
    }
    // Every step must have repainted, or the figure would leave out the painting.
    QCOMPARE(crowded.paints->count() - paintsBefore[0], int(crowdedSteps.size()));
    QCOMPARE(alone.paints->count() - paintsBefore[1], int(aloneSteps.size()));
    PairedTiming::report(QStringLiteral("drag step with 1000 pieces"),
                         {PairedTiming::median(crowdedSteps), PairedTiming::median(aloneSteps),
                          PairedTiming::fastest(crowdedSteps), PairedTiming::fastest(aloneSteps)});
}

QTEST_MAIN(BenchDrag)
#include "bench_drag.moc"
