#pragma once

#include <QObject>

// Counts the paint events that reach a widget, to show that a timed step included
// the repaint it caused.
class PaintCounter : public QObject
{
public:
    explicit PaintCounter(QWidget *widget);

    int count() const { return paints; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    int paints = 0;
};
