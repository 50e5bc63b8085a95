#pragma once
// The plain records a display source delivers: one display mode, one display
// device with its modes, and one monitor of the virtual desktop.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace peru::win32 {

struct DisplayModeRecord {
    int32_t width = 0;
    int32_t height = 0;
    int32_t x = 0;
    int32_t y = 0;
    // Hz.
    int32_t frequency = 0;
    int32_t bitsPerPixel = 0;
    // Logical pixels per inch.
    int32_t logicalPixels = 0;
};

struct DisplayDeviceRecord {
    // The adapter's own description and, when a monitor is attached, the
    // monitor's (both UTF-8).
    std::string deviceString;
    std::optional<std::string> monitorString;
    std::vector<DisplayModeRecord> modes;
    // nullopt when the current mode cannot be read.
    std::optional<DisplayModeRecord> currentMode;
};

struct MonitorRecord {
    int32_t left = 0;
    int32_t top = 0;
    int32_t width = 0;
    int32_t height = 0;
    int32_t bitsPerPixel = 0;
    int32_t dpi = 0;
};

struct WorkAreaRecord {
    int32_t left = 0;
    int32_t top = 0;
    int32_t width = 0;
    int32_t height = 0;
};

} // namespace peru::win32
