#include "picturearrivals.h"

#include "plan/picturecache.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QSignalSpy>

namespace {

// Arrivals post repaints, and a repaint may ask for a picture at a size not yet asked.
void deliverPostedWork()
{
    for (int round = 0; round < 3; ++round) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
}

} // namespace

bool PictureArrivals::waitForAll(PictureCache &pictures, int deadlineMs)
{
    const QDeadlineTimer deadline(deadlineMs);
    for (;;) {
        deliverPostedWork();
        if (pictures.pendingCount() == 0)
            return true;
        QSignalSpy arrived(&pictures, &PictureCache::allArrived);
        if (!arrived.wait(int(std::max<qint64>(deadline.remainingTime(), 1))))
            return pictures.pendingCount() == 0;
    }
}
