/*
 * Answers monitor, work-area, process and minimum-screen-size queries on top of a display source,
 * and serves as the global ISystemInformation object. The monitor list is fetched lazily, once,
 * under m_lock and then reused; the primary monitor is derived from it once and cached too.
 * Indexed monitor queries go through monitorAt, which throws CInvalidArgError on a bad index.
 * checkScreenSize scales minimums given at 96 DPI to the monitor's DPI, compares them with the
 * monitor size and can report a shortfall in a localized message box.
 */
#include "peru/win32/CSystemInformation.h"

#include "peru/CError.h"
#include "peru/CInvalidArgError.h"
#include "peru/IArray.h"
#include "peru/IStringLocalizer.h"
#include "peru/createObject.h"
#include "peru/stringConv.h"
#include "processSnapshot.h"

namespace peru {

// Fills the caller's pointer with a new CSystemInformation and returns that same reference.
template <> P<ISystemInformation> &createGlobalObject<ISystemInformation>(P<ISystemInformation> &object) {
    object = createObject<win32::CSystemInformation>(__FILE__, __LINE__);
    return object;
}

} // namespace peru

namespace peru::win32 {

namespace {

// The information-icon style passed to showMessageBox.
constexpr uint32_t MB_ICONINFORMATION = 0x40;

// Edges are inclusive, and the right edge is left + width - 1. With left 0 and width 1920, x runs
// from 0 to 1919, so x = 1920 falls on the next monitor.
bool contains(const MonitorRecord &monitor, int32_t x, int32_t y) {
    return monitor.left <= x && x <= monitor.left + monitor.width - 1 && monitor.top <= y &&
           y <= monitor.top + monitor.height - 1;
}

// Scales a size given at 96 DPI to dpi, truncating. At dpi 144, minimum 800 gives 144 * 8.333… =
// 1200. A minimum below 1 means "no requirement" and yields 0.
int32_t requiredPixels(int32_t dpi, int32_t minimum) {
    return minimum >= 1 ? static_cast<int32_t>(dpi * (minimum / 96.0)) : 0;
}

String decimal(int32_t value) { return stringFromUTF8(std::to_string(value).c_str()); }

} // namespace

CSystemInformation::CSystemInformation() : CSystemInformation(getDisplaySource()) {}

CSystemInformation::CSystemInformation(const P<IDisplaySource> &displaySource) : m_displaySource(displaySource) {}

CSystemInformation::~CSystemInformation() = default;

// When the source fails, this throws and leaves m_monitorsFetched false, so the next call tries
// again. After one success the list is never refetched.
void CSystemInformation::fetchMonitors() {
    std::lock_guard<std::mutex> guard(m_lock);
    if (m_monitorsFetched) return;
    std::optional<std::vector<MonitorRecord>> monitors = m_displaySource->getMonitors();
    if (!monitors) throw CError(String("Error while fetching monitor information"), String(""));
    m_monitors = std::move(*monitors);
    m_monitorsFetched = true;
}

// The returned reference stays valid because m_monitors is not replaced after the first successful
// fetch.
const MonitorRecord &CSystemInformation::monitorAt(int32_t index, const char *method) {
    fetchMonitors();
    if (index < 0 || index >= static_cast<int32_t>(m_monitors.size()))
        throw CInvalidArgError(String(method), String("index"), this);
    return m_monitors[static_cast<size_t>(index)];
}

int32_t CSystemInformation::getMonitorCount() {
    fetchMonitors();
    return static_cast<int32_t>(m_monitors.size());
}

// fetchMonitors takes and releases m_lock itself, so it must run before this guard. std::mutex is
// not recursive, and calling it under the guard would deadlock. With no monitor covering (0, 0),
// or no monitors at all, the answer is 0.
int32_t CSystemInformation::getPrimaryMonitor() {
    fetchMonitors();
    std::lock_guard<std::mutex> guard(m_lock);
    if (m_primaryMonitor >= 0) return m_primaryMonitor;
    m_primaryMonitor = 0;
    for (size_t i = 0; i < m_monitors.size(); ++i) {
        if (contains(m_monitors[i], 0, 0)) {
            m_primaryMonitor = static_cast<int32_t>(i);
            break;
        }
    }
    return m_primaryMonitor;
}

// The first monitor that contains the point wins. Without a match, the result is -1, or the
// primary monitor when usePrimaryWhenNone is set.
int32_t CSystemInformation::getMonitorAt(int32_t x, int32_t y, bool usePrimaryWhenNone) {
    fetchMonitors();
    for (size_t i = 0; i < m_monitors.size(); ++i)
        if (contains(m_monitors[i], x, y)) return static_cast<int32_t>(i);
    return usePrimaryWhenNone ? getPrimaryMonitor() : -1;
}

void CSystemInformation::getMonitorRect(int32_t index, int32_t &left, int32_t &top, int32_t &width, int32_t &height) {
    const MonitorRecord &monitor = monitorAt(index, "getMonitorRect");
    left = monitor.left;
    top = monitor.top;
    width = monitor.width;
    height = monitor.height;
}

// Not cached: the display source is asked on every call.
void CSystemInformation::getWorkArea(int32_t &left, int32_t &top, int32_t &width, int32_t &height) {
    const WorkAreaRecord area = m_displaySource->getWorkArea();
    left = area.left;
    top = area.top;
    width = area.width;
    height = area.height;
}

int32_t CSystemInformation::getMonitorBitsPerPixel(int32_t index) {
    return monitorAt(index, "getMonitorBitsPerPixel").bitsPerPixel;
}

int32_t CSystemInformation::getMonitorDpi(int32_t index) { return monitorAt(index, "getMonitorDpi").dpi; }

int32_t CSystemInformation::getPrimaryMonitorDpi() { return getMonitorDpi(getPrimaryMonitor()); }

// Each of these three calls takes a fresh process snapshot.
P<IArray> CSystemInformation::getProcessTree() { return buildProcessTree(takeProcessSnapshot()); }

P<IArray> CSystemInformation::getProcesses() { return buildProcessList(takeProcessSnapshot()); }

P<IArray> CSystemInformation::getRootProcesses() { return buildRootProcesses(takeProcessSnapshot()); }

bool CSystemInformation::checkScreenSizeAt(int32_t x, int32_t y, int32_t minWidth, int32_t minHeight,
                                           const String &appName, bool showMessage, HWND parent) {
    return checkScreenSize(getMonitorAt(x, y, true), minWidth, minHeight, appName, showMessage, parent);
}

// Returns true without checking when the monitor index is negative or neither minimum is positive.
// A minimum below 1 is skipped in the comparison.
bool CSystemInformation::checkScreenSize(int32_t monitor, int32_t minWidth, int32_t minHeight, const String &appName,
                                         bool showMessage, HWND parent) {
    if (monitor < 0 || (minWidth <= 0 && minHeight <= 0)) return true;
    const int32_t dpi = getMonitorDpi(monitor);
    const int32_t requiredWidth = requiredPixels(dpi, minWidth);
    const int32_t requiredHeight = requiredPixels(dpi, minHeight);
    int32_t left = 0, top = 0, width = 0, height = 0;
    getMonitorRect(monitor, left, top, width, height);
    // At dpi 144 with minWidth 800 and minHeight -1, requiredWidth is 1200. A 1920-wide monitor
    // passes, whatever its height.
    const bool largeEnough = (minWidth < 1 || width >= requiredWidth) && (minHeight < 1 || height >= requiredHeight);
    // A message is shown only when the monitor is too small and showMessage is set; the result is
    // then always false.
    if (largeEnough || !showMessage) return largeEnough;

    const String caption =
        localize(String("peru.CDisplayInformation.MonitorSize.Caption"), String("Screen resolution not supported"));
    String message;
    // A negative minWidth selects the height-only text, a negative minHeight the width-only text,
    // and anything else the combined text.
    if (minWidth < 0)
        message = localize(String("peru.CDisplayInformation.MonitorHeight.Message"),
                           String("%APPNAME% was designed for a minimum vertical screen resolution of %YRES% pixels "
                                  "at %DPISCALE% DPI. Please increase the resolution to avoid graphical problems."));
    else if (minHeight < 0)
        message = localize(String("peru.CDisplayInformation.MonitorWidth.Message"),
                           String("%APPNAME% was designed for a minimum horizontal screen resolution of %XRES% "
                                  "pixels at %DPISCALE% DPI. Please increase the resolution to avoid graphical "
                                  "problems."));
    else
        message = localize(String("peru.CDisplayInformation.MonitorSize.Message"),
                           String("%APPNAME% is designed for a minimum screen resolution of %XRES% x %YRES% at "
                                  "%DPISCALE%  DPI. Please increase the resolution to avoid graphical problems."));
    // Fills in the DPI-scaled pixel counts, not the 96-DPI minimums the caller passed.
    message = message->replaceAll(String("%XRES%"), decimal(requiredWidth));
    message = message->replaceAll(String("%YRES%"), decimal(requiredHeight));
    message = message->replaceAll(String("%DPISCALE%"), decimal(dpi));
    // Last, so placeholders inside the application's name stay as they are.
    message = message->replaceAll(String("%APPNAME%"), appName);
    m_displaySource->showMessageBox(parent, message, caption, MB_ICONINFORMATION);
    return false;
}

} // namespace peru::win32
