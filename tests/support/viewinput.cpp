/*
 * Converts scene points to viewport coordinates and delivers mouse and wheel events to the view's
 * viewport, so the view maps them back to the scene and routes them to items. press, release and
 * move go through Qt Test; dragTo, doubleClick and wheel build their events by hand to control the
 * button state and to read back acceptance.
 */
#include "viewinput.h"

#include <QApplication>
#include <QGraphicsView>
#include <QTest>
#include <QWheelEvent>

namespace ViewInput {

namespace {

QPoint viewportPoint(QGraphicsView *view, const QPointF &scenePos)
{
    return view->mapFromScene(scenePos);
}

} // namespace

void press(QGraphicsView *view, Qt::MouseButton button, const QPointF &scenePos)
{
    QTest::mousePress(view->viewport(), button, {}, viewportPoint(view, scenePos));
}

void release(QGraphicsView *view, Qt::MouseButton button, const QPointF &scenePos)
{
    QTest::mouseRelease(view->viewport(), button, {}, viewportPoint(view, scenePos));
}

void move(QGraphicsView *view, const QPointF &scenePos)
{
    QTest::mouseMove(view->viewport(), viewportPoint(view, scenePos));
}

void dragTo(QGraphicsView *view, Qt::MouseButtons held, const QPointF &scenePos)
{
    QWidget *viewport = view->viewport();
    const QPointF at = viewportPoint(view, scenePos);
    // A move event names no button of its own; held goes in as the buttons state.
    QMouseEvent event(QEvent::MouseMove, at, viewport->mapToGlobal(at), Qt::NoButton, held,
                      Qt::NoModifier);
    QApplication::sendEvent(viewport, &event);
}

void click(QGraphicsView *view, Qt::MouseButton button, const QPointF &scenePos)
{
    press(view, button, scenePos);
    release(view, button, scenePos);
}

void doubleClick(QGraphicsView *view, Qt::MouseButton button, const QPointF &scenePos)
{
    // What an X server delivers for a double click: press, release, double click, release.
    const QPoint at = viewportPoint(view, scenePos);
    QWidget *viewport = view->viewport();
    const QPointF global = viewport->mapToGlobal(QPointF(at));
    const auto send = [&](QEvent::Type type, Qt::MouseButtons buttons) {
        QMouseEvent event(type, QPointF(at), global, button, buttons, Qt::NoModifier);
        QApplication::sendEvent(viewport, &event);
    };
    send(QEvent::MouseButtonPress, button);
    // Releases carry no held buttons, while the released button stays named in each event.
    send(QEvent::MouseButtonRelease, Qt::NoButton);
    send(QEvent::MouseButtonDblClick, button);
    send(QEvent::MouseButtonRelease, Qt::NoButton);
}

bool wheel(QGraphicsView *view, int delta, const QPointF &scenePos)
{
    QWidget *viewport = view->viewport();
    const QPointF at = viewportPoint(view, scenePos);
    QWheelEvent event(at, viewport->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    // Cleared first so the result reflects only whether a handler accepted it; a delta of 120 is
    // one notch of a common wheel.
    event.setAccepted(false);
    QApplication::sendEvent(viewport, &event);
    return event.isAccepted();
}

} // namespace ViewInput
