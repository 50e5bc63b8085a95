/*
 * Keeps a process-wide table of name counts behind one mutex, created on first use by a
 * function-local static. Lookups scan the vector comparing names, so each name appears once and a
 * new name is appended with count 1.
 */
#include "usageStatistics.h"

#include <mutex>
#include <utility>
#include <vector>

namespace diravazozo5::hmenu {

namespace {

struct Counters {
    std::mutex lock;
    std::vector<std::pair<peru::String, int>> counts;

    // The pointer points into counts, so it is only used while the lock is held and before any
    // append could reallocate the vector.
    int* find(const peru::String& name) {
        for (auto& [key, count] : counts) {
            if (key == name) return &count;
        }
        return nullptr;
    }
};

Counters& counters() {
    static Counters instance;
    return instance;
}

} // namespace

void addUsage(const peru::String& name) {
    Counters& all = counters();
    std::lock_guard<std::mutex> guard(all.lock);
    if (int* count = all.find(name)) {
        ++*count;
        return;
    }
    all.counts.emplace_back(name, 1);
}

int usageCount(const peru::String& name) {
    Counters& all = counters();
    std::lock_guard<std::mutex> guard(all.lock);
    const int* count = all.find(name);
    return count ? *count : 0;
}

} // namespace diravazozo5::hmenu
