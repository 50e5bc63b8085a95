#pragma once
// A seam for tests: a function the devices' audio callbacks call when they
// begin (true) and end (false), so a test can watch what runs inside them.
// Unset by default.

namespace peru::media::win32 {

using AudioCallbackProbe = void (*)(bool entering);

void setAudioCallbackProbe(AudioCallbackProbe probe);

// Calls the probe for the lifetime of one callback.
class CAudioCallbackScope {
public:
    CAudioCallbackScope();
    ~CAudioCallbackScope();
    CAudioCallbackScope(const CAudioCallbackScope&) = delete;
    CAudioCallbackScope& operator=(const CAudioCallbackScope&) = delete;
};

} // namespace peru::media::win32
