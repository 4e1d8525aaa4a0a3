#pragma once

class PictureCache;

// Waiting for the pictures that the workers decode: on the cache's own signal, with a
// deadline, never a fixed sleep.
namespace PictureArrivals {

// Delivers events until every picture the cache asked for has arrived and the items
// drawing it have been repainted (a repaint may ask for more); false when some are
// still on their way at the deadline.
bool waitForAll(PictureCache &pictures, int deadlineMs = 30000);

} // namespace PictureArrivals
