#pragma once

#include <QPointF>
#include <Qt>

class QGraphicsView;

// Real mouse and wheel events sent to a graphics view's viewport at scene points,
// so they travel through the view and the scene as a user's input does.
namespace ViewInput {

void press(QGraphicsView *view, Qt::MouseButton button, const QPointF &scenePos);
void release(QGraphicsView *view, Qt::MouseButton button, const QPointF &scenePos);
void move(QGraphicsView *view, const QPointF &scenePos);
void click(QGraphicsView *view, Qt::MouseButton button, const QPointF &scenePos);
void doubleClick(QGraphicsView *view, Qt::MouseButton button, const QPointF &scenePos);
// Returns whether the view accepted the event.
bool wheel(QGraphicsView *view, int delta, const QPointF &scenePos);

} // namespace ViewInput
