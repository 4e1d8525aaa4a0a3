#include "picturearrivals.h"

#include "plan/picturecache.h"
#include "plannerwindow.h"

#include <QDeadlineTimer>
#include <QSignalSpy>

#include <algorithm>

bool PictureArrivals::waitForAll(PictureCache &pictures, int deadlineMs)
{
    const QDeadlineTimer deadline(deadlineMs);
    for (;;) {
        // Arrivals post repaints, and a repaint may ask for a size not yet asked for.
        PlannerWindow::settle();
        if (pictures.pendingCount() == 0)
            return true;
        QSignalSpy arrived(&pictures, &PictureCache::allArrived);
        if (!arrived.wait(int(std::max<qint64>(deadline.remainingTime(), 1))))
            return pictures.pendingCount() == 0;
    }
}
