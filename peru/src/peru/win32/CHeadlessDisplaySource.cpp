/*
 * Supplies a fixed display setup: one monitor at the origin with the class's WIDTH, HEIGHT, bit
 * depth and DPI, a work area of the same size, no display devices, and message boxes that show
 * nothing. getDisplaySource hands out the shared source and creates the headless one on first use.
 */
#include "peru/win32/CHeadlessDisplaySource.h"

#include <mutex>

#include "peru/createObject.h"

namespace peru::win32 {

namespace {

std::mutex sourceLock;
P<IDisplaySource> currentSource; // guarded by sourceLock

} // namespace

std::optional<std::vector<MonitorRecord>> CHeadlessDisplaySource::getMonitors() {
    return std::vector<MonitorRecord>{MonitorRecord{0, 0, WIDTH, HEIGHT, BITS_PER_PIXEL, DPI}};
}

WorkAreaRecord CHeadlessDisplaySource::getWorkArea() { return WorkAreaRecord{0, 0, WIDTH, HEIGHT}; }

std::vector<DisplayDeviceRecord> CHeadlessDisplaySource::getDisplayDevices() { return {}; }

void CHeadlessDisplaySource::showMessageBox(HWND, const String &, const String &, uint32_t) {}

P<IDisplaySource> getDisplaySource() {
    std::lock_guard<std::mutex> guard(sourceLock);
    if (!currentSource) currentSource = createObject<CHeadlessDisplaySource>(__FILE__, __LINE__);
    return currentSource;
}

// Setting null makes the next getDisplaySource create a new headless source.
void setDisplaySource(const P<IDisplaySource> &source) {
    std::lock_guard<std::mutex> guard(sourceLock);
    currentSource = source;
}

} // namespace peru::win32
