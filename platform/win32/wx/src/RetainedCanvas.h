#pragma once
// What a peer shows: the back end's own copy of a top-level window's canvas,
// taken on the window's thread each time it is painted, and the part of it
// the screen has not shown yet. The peer blits from it; window procedures
// are never called to answer the toolkit's paint events.

#include <mutex>

#include <win32/gdi.h>
#include <win32/types.h>

namespace win32::wx {

struct RetainedCanvas {
    std::mutex lock;
    win32::gdi::Canvas pixels;   // guarded by lock; window coordinates
    RECT unshown{0, 0, 0, 0};    // guarded by lock
    bool refreshQueued = false;  // guarded by lock
};

} // namespace win32::wx
