#pragma once

#include <QPointF>
#include <Qt>

class QGraphicsView;

// Real mouse and wheel events sent to a graphics view's viewport at scene points,
// so they travel through the view and the scene as a user's input does.
namespace ViewInput {

void press(QGraphicsView *view, Qt::MouseButton button, const QPointF &scenePos);
void release(QGraphicsView *view, Qt::MouseButton button, const QPointF &scenePos);
// A move with whatever buttons Qt Test saw pressed; with none, the pointer hovers.
void move(QGraphicsView *view, const QPointF &scenePos);
// A move with the buttons held, as one step of a drag. It names the buttons itself
// rather than relying on Qt Test's record of them, which Qt Test clears at every test
// function, so a drag may span test functions (as a benchmark's does).
void dragTo(QGraphicsView *view, Qt::MouseButtons held, const QPointF &scenePos);
void click(QGraphicsView *view, Qt::MouseButton button, const QPointF &scenePos);
void doubleClick(QGraphicsView *view, Qt::MouseButton button, const QPointF &scenePos);
// Returns whether the view accepted the event.
bool wheel(QGraphicsView *view, int delta, const QPointF &scenePos);

} // namespace ViewInput
