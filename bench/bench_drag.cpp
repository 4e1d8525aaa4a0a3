#include "benchphotos.h"
#include "benchplan.h"
#include "paintcounter.h"
#include "pairedtiming.h"

#include "plan/furnitureitem.h"
#include "support/planbytes.h"
#include "support/plannerwindow.h"
#include "support/viewinput.h"

#include <QElapsedTimer>
#include <QGraphicsScene>
#include <QGraphicsView>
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
constexpr double photoTarget = 1.3;

} // namespace

// One step of dragging a piece with the left button, through the view's viewport
// with real mouse events and including the repaint the step causes, on a plan of
// 1000 pieces, against the floor: the same drag of the same piece in a plan holding
// nothing else. And the same step on the same plan with every picture an 8000 x 6000
// photo, against the step with the built-in pictures.
class BenchDrag : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void stepsMoveThePieceAndRepaint();
    void stepRatio();

private:
    struct Drag
    {
        std::unique_ptr<PlannerWindow> planner;
        PaintCounter *paints = nullptr;
        int steps = 0;
    };

    void openPlan(Drag &drag, const PlanDocument &plan, const char *fileName);
    static QPointF pointerAt(int step);
    static void takeStep(Drag &drag);

    QTemporaryDir directory;
    Drag crowded;
    Drag alone;
    Drag photos;
};

void BenchDrag::openPlan(Drag &drag, const PlanDocument &plan, const char *fileName)
{
    const QString path = directory.filePath(QLatin1String(fileName));
    QVERIFY(PlanBytes::writeFile(plan, path));
    drag.planner = std::make_unique<PlannerWindow>();
    drag.planner->loadPastDialog(path);
    QVERIFY(drag.planner->waitForPictures());
    drag.paints = new PaintCounter(drag.planner->view()->viewport());
}

void BenchDrag::initTestCase()
{
    QVERIFY(directory.isValid());
    PlanDocument plan = BenchPlan::make(pieceCount);
    openPlan(crowded, plan, "crowded.sav");

    // The floor drags the very piece that lies on top at the grab point, alone.
    const auto *top = dynamic_cast<FurnitureItem *>(
            crowded.planner->scene()->itemAt(grabPoint, QTransform()));
    QVERIFY(top);
    std::printf("The dragged piece (%s, %dx%d cm) overlaps %lld other pieces\n",
                qPrintable(top->name), top->width, top->height,
                qint64(crowded.planner->scene()->items(top->sceneBoundingRect()).size()) - 2);
    plan.pieces = {top->placed()};
    openPlan(alone, plan, "alone.sav");

    const PlanDocument withPhotos = BenchPhotos::withPhotos(BenchPlan::make(0, pieceCount));
    QVERIFY(!withPhotos.pieces.isEmpty());
    openPlan(photos, withPhotos, "photos.sav");

    for (Drag *drag : {&crowded, &alone, &photos}) {
        QGraphicsView *view = drag->planner->view();
        ViewInput::press(view, Qt::LeftButton, grabPoint);
        QVERIFY(dynamic_cast<FurnitureItem *>(view->scene()->mouseGrabberItem()));
    }
    PlannerWindow::settle();
}

void BenchDrag::cleanupTestCase()
{
    for (Drag *drag : {&crowded, &alone, &photos})
        ViewInput::release(drag->planner->view(), Qt::LeftButton, pointerAt(drag->steps));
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
    ViewInput::dragTo(drag.planner->view(), Qt::LeftButton, pointerAt(drag.steps));
    PlannerWindow::settle();
}

void BenchDrag::stepsMoveThePieceAndRepaint()
{
    for (Drag *drag : {&crowded, &alone, &photos}) {
        QGraphicsItem *piece = drag->planner->scene()->mouseGrabberItem();
        const int paintsBefore = drag->paints->count();
        takeStep(*drag);
        QCOMPARE(piece->pos(), pointerAt(drag->steps));
        QVERIFY(drag->paints->count() > paintsBefore);
    }
}

void BenchDrag::stepRatio()
{
    const QList<Drag *> drags{&crowded, &alone, &photos};
    QList<QList<double>> steps(drags.size());
    QList<int> paintsBefore;
    for (const Drag *drag : drags)
        paintsBefore.append(drag->paints->count());
    QElapsedTimer timer;
    for (int round = 0; round < rounds; ++round) {
        for (int step = 0; step < stepsPerRound; ++step) {
            for (int index = 0; index < drags.size(); ++index) {
                timer.start();
                takeStep(*drags[index]);
                steps[index].append(double(timer.nsecsElapsed()) / 1e6);
            }
        }
    }
    // Every step must have repainted, or the figure would leave out the painting.
    for (int index = 0; index < drags.size(); ++index)
        QCOMPARE(drags[index]->paints->count() - paintsBefore[index], int(steps[index].size()));
    PairedTiming::report(QStringLiteral("drag step with 1000 pieces"),
                         PairedTiming::fromSamples(steps[0], steps[1]));
    PairedTiming::report(QStringLiteral("drag step over photo pieces vs built-in pictures"),
                         PairedTiming::fromSamples(steps[2], steps[0]), photoTarget);
}

QTEST_MAIN(BenchDrag)
#include "bench_drag.moc"
