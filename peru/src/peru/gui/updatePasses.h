#pragma once
// Layout update passes repeated until they settle. A pass that never
// settles (a native control that keeps asking for another pass) would hang
// the GUI thread, so the repetition stops after a fixed number of passes,
// logs one line and keeps what was reached.

namespace peru::gui {

inline constexpr int MAX_UPDATE_PASSES = 1000;

// Logs that the passes of the component were cut off.
void logUnsettledPasses(const char* component);

// Calls pass() until it returns false, at most MAX_UPDATE_PASSES times;
// answers whether it settled.
template <class Pass>
bool repeatUntilSettled(const char* component, Pass&& pass) {
    for (int i = 0; i < MAX_UPDATE_PASSES; ++i) {
        if (!pass()) return true;
    }
    logUnsettledPasses(component);
    return false;
}

}  // namespace peru::gui
