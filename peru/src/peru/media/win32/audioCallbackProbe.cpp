/*
 * Keeps one process-wide probe pointer, stored atomically so a test can set it while audio
 * callbacks read it; each scope calls it once on entry and once on exit.
 */
#include "audioCallbackProbe.h"

#include <atomic>

namespace peru::media::win32 {

namespace {

std::atomic<AudioCallbackProbe> s_probe{nullptr};

} // namespace

void setAudioCallbackProbe(AudioCallbackProbe probe) {
    s_probe.store(probe);
}

CAudioCallbackScope::CAudioCallbackScope() {
    if (AudioCallbackProbe probe = s_probe.load(std::memory_order_relaxed)) probe(true);
}

CAudioCallbackScope::~CAudioCallbackScope() {
    if (AudioCallbackProbe probe = s_probe.load(std::memory_order_relaxed)) probe(false);
}

} // namespace peru::media::win32
