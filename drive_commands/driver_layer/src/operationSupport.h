#pragma once
// What the long medium operations share: a part of the caller's progress
// range, and the drive lock held for a whole operation.

#include "drive_commands/driver_layer/DriveContext.h"

namespace drive_commands {

// A part of the caller's progress range, reported in percent.
struct ProgressRange {
    ProgressFunction function = nullptr;
    void* argument = nullptr;
    double from = 0;
    double to = 1;

    void report(double fraction) const {
        if (function)
            function(argument, 100.0 * (from + (to - from) * fraction));
    }
    ProgressRange part(double first, double last) const {
        return {function, argument, from + (to - from) * first, from + (to - from) * last};
    }
};

// The percent of a step mapped onto its part of the range (the argument is
// a ProgressRange).
inline void ReportRange(void* range, double percent) {
    static_cast<const ProgressRange*>(range)->report(percent / 100.0);
}

class DriveLock {
public:
    explicit DriveLock(DriveContext* context) : m_context(context) { lock(true); }
    ~DriveLock() { lock(false); }
    DriveLock(const DriveLock&) = delete;
    DriveLock& operator=(const DriveLock&) = delete;

private:
    void lock(bool on) {
        if (m_context->descriptor && m_context->descriptor->operations.LockDrive)
            m_context->descriptor->operations.LockDrive(m_context, on);
    }
    DriveContext* m_context;
};

}  // namespace drive_commands
