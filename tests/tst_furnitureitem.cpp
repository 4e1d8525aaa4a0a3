/*
 * Checks FurnitureItem on its own and inside a real scene and view: the values it keeps, its
 * escaped rich-text tool tip, its bounding box, and the mouse handling it does through the view
 * (dragging, wheel turns, middle-button layers, right-press deletion), also at extreme sizes and
 * with a picture that cannot be found. Each mouse test builds a fresh Plan, whose scene draws
 * through its own PictureCache, adds pieces with add() and then drives the view with ViewInput.
 * The pieces are owned by the scene, so they go with it at the end of each test.
 */
#include "plan/furnitureitem.h"
#include "plan/picturecache.h"
#include "plan/planscene.h"
#include "support/viewinput.h"

#include <QCursor>
#include <QGraphicsView>
#include <QImage>
#include <QPainter>
#include <QScrollBar>
#include <QTest>
#include <QTextDocument>

namespace {

const QString chairPicture = QStringLiteral(":/Pictures/Pictures/chair.png");

// A scene larger than its view, so that an unhandled wheel turn would scroll.
struct Plan
{
    Plan()
    {
        // The scene is 2000 by 2000 and the view only 600 by 400, so the view has scroll bars and
        // a wheel turn over the bare room moves one.
        scene.setSceneRect(0, 0, 2000, 2000);
        view.setScene(&scene);
        view.resize(600, 400);
        view.show();
    }

    FurnitureItem *add(int width, int height, const QPointF &pos, const QString &name = "chair",
                       const QString &picture = chairPicture)
    {
        auto *piece = new FurnitureItem(width, height, 0, picture, name);
        // The position is the piece's centre, since its box is centred on the origin: a 40 by 40
        // piece at (200, 200) covers 180 to 220 both ways.
        piece->setPos(pos);
        scene.addItem(piece);
        return piece;
    }

    // The whole scene drawn on white.
    QImage rendered()
    {
        // Filled with white before rendering, so two renders of the same scene compare equal pixel
        // for pixel wherever nothing is drawn.
        QImage image(scene.sceneRect().size().toSize(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        QPainter painter(&image);
        scene.render(&painter, QRectF(), scene.sceneRect());
        return image;
    }

    // What the view shows.
    QImage shown() const { return view.viewport()->grab().toImage(); }

    // Declared before the scene on purpose: members are built in declaration order, and the scene
    // is built from this cache.
    PictureCache pictures;
    PlanScene scene{pictures};
    QGraphicsView view;
};

} // namespace

class TestFurnitureItem : public QObject
{
    Q_OBJECT

private slots:
    void constructorKeepsValuesAndDoesNotPlaceTheItem();
    void toolTipShowsTheNameAsTyped_data();
    void toolTipShowsTheNameAsTyped();
    void boundingRect_data();
    void boundingRect();
    void leftDragCentresPieceUnderPointer();
    void wheelTurnsAboutTheCentre_data();
    void wheelTurnsAboutTheCentre();
    void wheelOverPieceDoesNotScrollTheView();
    void middleButtonCyclesLayers();
    void middleDoubleClickCountsTwice();
    void rightPressDeletesOnlyTheTopmostPiece();
    void rightPressHonoursLayers();
    void bareRoomReactsToNothing();
    void extremeSizesPaintAndHitTest_data();
    void extremeSizesPaintAndHitTest();
    void missingPictureStillHandlesTheMouse();
};

void TestFurnitureItem::constructorKeepsValuesAndDoesNotPlaceTheItem()
{
    const FurnitureItem piece(40, 30, 67.5, chairPicture, "chair");
    QCOMPARE(piece.width, 40);
    QCOMPARE(piece.height, 30);
    QCOMPARE(piece.rotationAngle, 67.5);
    QCOMPARE(piece.picturePath, chairPicture);
    QCOMPARE(piece.name, QStringLiteral("chair"));
    QCOMPARE(piece.layer, 0);
    // The stacking value follows the layer, which starts at 0.
    QCOMPARE(piece.zValue(), 0.0);
    // Turning, placing and stacking are the caller's business.
    QCOMPARE(piece.rotation(), 0.0);
    QCOMPARE(piece.pos(), QPointF(0, 0));
    QCOMPARE(piece.cursor().shape(), Qt::OpenHandCursor);
    // No item flags are set, so QGraphicsItem itself neither selects nor moves the piece.
    QCOMPARE(piece.flags(), QGraphicsItem::GraphicsItemFlags());
}

void TestFurnitureItem::toolTipShowsTheNameAsTyped_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("shownName");
    QTest::newRow("plain") << "chair" << "chair";
    // The tool tip is rich text, so <, > and & in the name must come out as entities to be shown
    // as typed rather than read as markup.
    QTest::newRow("markup characters") << "Sofa <2 m> & co" << "Sofa &lt;2 m&gt; &amp; co";
    // Double quotes are escaped as well, but the apostrophe is left as it is.
    QTest::newRow("quotes") << "Ann's \"best\" bed" << "Ann's &quot;best&quot; bed";
}

void TestFurnitureItem::toolTipShowsTheNameAsTyped()
{
    QFETCH(QString, name);
    QFETCH(QString, shownName);
    const FurnitureItem piece(40, 40, 0, chairPicture, name);
    QCOMPARE(piece.toolTip(),
             shownName
                     + ":<br> - Click and drag to move it.<br> - Right-click to delete it.<br> - "
                       "Use the middle mouse button to change which piece is on top.<br> - Use "
                       "the mouse wheel to rotate it.");
    // Qt treats text that looks like markup as rich text, which is why the name has to be escaped.
    QVERIFY(Qt::mightBeRichText(piece.toolTip()));
}

void TestFurnitureItem::boundingRect_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<QRectF>("rect");
    QTest::newRow("even") << 40 << 40 << QRectF(-20, -20, 40, 40);
    // The left and top edges are minus half the size in integer division: 75 / 2 = 37 gives -37,
    // so the box reaches to 38 on the right.
    QTest::newRow("odd reaches further right and down") << 75 << 30 << QRectF(-37, -15, 75, 30);
    QTest::newRow("one") << 1 << 1 << QRectF(0, 0, 1, 1);
    QTest::newRow("zero") << 0 << 0 << QRectF(0, 0, 0, 0);
    // Integer division rounds toward zero: -5 / 2 = -2, so the left edge is 2 and the width stays
    // -5.
    QTest::newRow("negative halves toward zero") << -5 << -7 << QRectF(2, 3, -5, -7);
    QTest::newRow("huge") << 2000000000 << 3 << QRectF(-1000000000, -1, 2000000000, 3);
}

void TestFurnitureItem::boundingRect()
{
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(QRectF, rect);
    QCOMPARE(FurnitureItem(width, height, 0, chairPicture, "x").boundingRect(), rect);
}

void TestFurnitureItem::leftDragCentresPieceUnderPointer()
{
    Plan plan;
    FurnitureItem *piece = plan.add(40, 40, {200, 200});

    // The press lands 18 and 17 pixels from the centre, inside the piece that spans 180 to 220.
    ViewInput::press(&plan.view, Qt::LeftButton, {182, 183}); // near the top-left corner
    QCOMPARE(piece->cursor().shape(), Qt::ClosedHandCursor);
    ViewInput::move(&plan.view, {183, 183});
    // After a move of one pixel the centre sits right under the pointer, so the grab offset is not
    // kept.
    QCOMPARE(piece->pos(), QPointF(183, 183));
    ViewInput::move(&plan.view, {1200, 100}); // anywhere, also outside the room
    QCOMPARE(piece->pos(), QPointF(1200, 100));
    ViewInput::release(&plan.view, Qt::LeftButton, {1200, 100});
    QCOMPARE(piece->cursor().shape(), Qt::OpenHandCursor);
    // The scene rectangle stays as set, whatever the drag did.
    QCOMPARE(plan.scene.sceneRect(), QRectF(0, 0, 2000, 2000));
}

void TestFurnitureItem::wheelTurnsAboutTheCentre_data()
{
    QTest::addColumn<QList<int>>("deltas");
    QTest::addColumn<double>("angle");
    // One wheel step of 120 turns 22.5 degrees, so the angle is delta × 22.5 / 120: 15 gives
    // 2.8125.
    QTest::newRow("one step away") << QList<int>{120} << 22.5;
    QTest::newRow("one step towards") << QList<int>{-120} << -22.5;
    QTest::newRow("fine wheel") << QList<int>{15} << 2.8125;
    // 16 × 22.5 = 360, and the angle is kept as that sum, not wrapped back to 0.
    QTest::newRow("sixteen steps make 360, not 0") << QList<int>(16, 120) << 360.0;
    QTest::newRow("there and back") << QList<int>{120, 120, -120} << 22.5;
}

void TestFurnitureItem::wheelTurnsAboutTheCentre()
{
    QFETCH(QList<int>, deltas);
    QFETCH(double, angle);
    Plan plan;
    FurnitureItem *piece = plan.add(60, 20, {300, 300});
    for (int delta : deltas)
        QVERIFY(ViewInput::wheel(&plan.view, delta, {300, 300}));
    QCOMPARE(piece->rotationAngle, angle);
    QCOMPARE(piece->rotation(), angle);
    QCOMPARE(piece->pos(), QPointF(300, 300));
    // The origin (0, 0) is the centre of the box, so turning leaves the position where it was.
    QCOMPARE(piece->transformOriginPoint(), QPointF(0, 0));
}

void TestFurnitureItem::wheelOverPieceDoesNotScrollTheView()
{
    Plan plan;
    plan.add(200, 200, {300, 300});
    QScrollBar *scrollBar = plan.view.verticalScrollBar();
    const int before = scrollBar->value();
    QVERIFY(ViewInput::wheel(&plan.view, -120, {300, 300}));
    QCOMPARE(scrollBar->value(), before);
    // The same turn over the bare room scrolls, so the check above can fail.
    ViewInput::wheel(&plan.view, -120, {100, 100});
    QVERIFY(scrollBar->value() != before);
}

void TestFurnitureItem::middleButtonCyclesLayers()
{
    Plan plan;
    FurnitureItem *piece = plan.add(40, 40, {200, 200});
    // The layer goes 0, 1, 2, then back to 0.
    for (int expected : {1, 2, 0, 1}) {
        ViewInput::click(&plan.view, Qt::MiddleButton, {200, 200});
        QCOMPARE(piece->layer, expected);
        QCOMPARE(piece->zValue(), double(expected));
    }
    // From a layer set directly, one click still wraps 2 to 0.
    piece->setLayer(2);
    ViewInput::click(&plan.view, Qt::MiddleButton, {200, 200});
    QCOMPARE(piece->layer, 0);
    QCOMPARE(piece->zValue(), 0.0);
}

void TestFurnitureItem::middleDoubleClickCountsTwice()
{
    Plan plan;
    FurnitureItem *piece = plan.add(40, 40, {200, 200});
    // A double click gives two presses: 0 to 1 to 2.
    ViewInput::doubleClick(&plan.view, Qt::MiddleButton, {200, 200});
    QCOMPARE(piece->layer, 2);
    QCOMPARE(piece->zValue(), 2.0);
}

void TestFurnitureItem::rightPressDeletesOnlyTheTopmostPiece()
{
    Plan plan;
    FurnitureItem *lower = plan.add(100, 100, {200, 200}, "lower");
    plan.add(100, 100, {220, 220}, "upper");

    // (210, 210) lies in both pieces; at the same layer the one added later is on top and is the
    // one deleted.
    ViewInput::press(&plan.view, Qt::RightButton, {210, 210});
    QCOMPARE(plan.scene.items().size(), 1);
    QCOMPARE(plan.scene.items().first(), lower);
    // The release and further input after the deletion reach nothing freed.
    ViewInput::release(&plan.view, Qt::RightButton, {210, 210});
    ViewInput::move(&plan.view, {215, 215});
    // This double click lands on the lower piece, which goes as well.
    ViewInput::doubleClick(&plan.view, Qt::RightButton, {210, 210});
    QVERIFY(plan.scene.items().isEmpty());
}

void TestFurnitureItem::rightPressHonoursLayers()
{
    Plan plan;
    FurnitureItem *raised = plan.add(100, 100, {200, 200}, "raised");
    // Layer 1 puts this piece above the one added after it at layer 0, so that one is spared and
    // this one is deleted.
    raised->setLayer(1);
    FurnitureItem *newer = plan.add(100, 100, {200, 200}, "newer");

    ViewInput::press(&plan.view, Qt::RightButton, {200, 200});
    QCOMPARE(plan.scene.items(), QList<QGraphicsItem *>{newer});
}

void TestFurnitureItem::bareRoomReactsToNothing()
{
    Plan plan;
    FurnitureItem *piece = plan.add(40, 40, {200, 200});
    // (500, 500) is well away from the piece, which covers 180 to 220.
    for (Qt::MouseButton button : {Qt::LeftButton, Qt::MiddleButton, Qt::RightButton})
        ViewInput::click(&plan.view, button, {500, 500});
    ViewInput::wheel(&plan.view, 120, {500, 500});
    QCOMPARE(plan.scene.items().size(), 1);
    QCOMPARE(piece->pos(), QPointF(200, 200));
    QCOMPARE(piece->layer, 0);
    QCOMPARE(piece->rotationAngle, 0.0);
}

void TestFurnitureItem::extremeSizesPaintAndHitTest_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::newRow("zero") << 0 << 0;
    QTest::newRow("negative") << -40 << -40;
    QTest::newRow("huge") << 2000000000 << 2000000000;
    QTest::newRow("huge and thin") << 2000000000 << 1;
}

void TestFurnitureItem::extremeSizesPaintAndHitTest()
{
    QFETCH(int, width);
    QFETCH(int, height);
    Plan plan;
    const QImage emptyScene = plan.rendered();
    const QImage emptyView = plan.shown();
    FurnitureItem *piece = plan.add(width, height, {200, 200});
    // Turned, so the check below of where pixels are drawn uses the piece's turned box.
    piece->setRotation(22.5);

    // A negative size still spans an area for the mouse, so the piece can be deleted,
    // but only a positive size has a picture to draw: anywhere in the scene, not just
    // where the piece stands.
    QCOMPARE(plan.scene.items(QPointF(200, 200)).contains(piece), width != 0 && height != 0);
    const bool drawsPicture = width > 0 && height > 0;
    const QImage scene = plan.rendered();
    QCOMPARE(scene != emptyScene, drawsPicture);
    if (!drawsPicture)
        QCOMPARE(plan.shown(), emptyView);

    // What is drawn stays within the piece's place.
    const QRect place = piece->sceneBoundingRect().toAlignedRect().adjusted(-1, -1, 1, 1);
    // Every one of the 2000 × 2000 pixels outside that place must be as it was in the empty scene.
    for (int y = 0; y < scene.height(); ++y) {
        for (int x = 0; x < scene.width(); ++x) {
            if (!place.contains(x, y) && scene.pixel(x, y) != emptyScene.pixel(x, y))
                QFAIL(qPrintable(QStringLiteral("drawn at (%1, %2)").arg(x).arg(y)));
        }
    }
}

void TestFurnitureItem::missingPictureStillHandlesTheMouse()
{
    Plan plan;
    const QImage emptyView = plan.shown();
    // A path that does not exist, so the piece has no picture to draw.
    FurnitureItem *piece = plan.add(40, 40, {200, 200}, "ghost", "/nonexistent/gone.png");
    // Nothing is drawn, yet the piece below still takes the drag, the wheel turn and the right
    // press at its place.
    QCOMPARE(plan.shown(), emptyView);

    ViewInput::press(&plan.view, Qt::LeftButton, {200, 200});
    ViewInput::move(&plan.view, {250, 260});
    ViewInput::release(&plan.view, Qt::LeftButton, {250, 260});
    QCOMPARE(piece->pos(), QPointF(250, 260));
    QVERIFY(ViewInput::wheel(&plan.view, 120, {250, 260}));
    QCOMPARE(piece->rotationAngle, 22.5);
    ViewInput::press(&plan.view, Qt::RightButton, {250, 260});
    QVERIFY(plan.scene.items().isEmpty());
}

QTEST_MAIN(TestFurnitureItem)
#include "tst_furnitureitem.moc"
