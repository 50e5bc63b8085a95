#pragma once
// Counts what runs inside the audio callbacks of this test program: the
// callbacks themselves, and the allocations (operator new) and mutex locks
// (pthread_mutex_lock) made on a thread while it is inside one. The program
// replaces both functions for that; outside a callback they only pass on.

#include <atomic>
#include <cstdint>

namespace peru::test {

struct CallbackCounts {
    std::atomic<int64_t> callbacks{0};
    std::atomic<int64_t> allocations{0};
    std::atomic<int64_t> locks{0};
};

CallbackCounts& callbackCounts();
// Installs the devices' callback probe (or removes it) and clears the counts.
void watchCallbacks(bool watching);

} // namespace peru::test
