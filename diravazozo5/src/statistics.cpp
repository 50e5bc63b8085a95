/*
 * Process-wide named counters: stats_add adds to a map entry keyed by the name's UTF-8 bytes, and
 * stats_get reads it, both under one mutex, with unknown names reading 0.
 */
#include "diravazozo5/statistics.h"

#include <map>
#include <mutex>
#include <string>

#include "peru/stringConv.h"

namespace diravazozo5 {

namespace {

struct Counters {
    std::mutex lock;
    std::map<std::string, int64_t> values;  // guarded by lock
};

Counters& counters() {
    // The object is never deleted, so it is still there for calls made while static objects are
    // being destroyed.
    static Counters* shared = new Counters;
    return *shared;
}

std::string keyOf(const peru::String& name) {
    return static_cast<const char*>(peru::toUTF8String(name).getData());
}

}  // namespace

void stats_add(const peru::String& name, int32_t count) {
    Counters& all = counters();
    std::lock_guard<std::mutex> guard(all.lock);
    // operator[] creates a missing name at 0 before the add, and a negative count subtracts.
    all.values[keyOf(name)] += count;
}

int64_t stats_get(const peru::String& name) {
    Counters& all = counters();
    std::lock_guard<std::mutex> guard(all.lock);
    auto found = all.values.find(keyOf(name));
    return found == all.values.end() ? 0 : found->second;
}

}  // namespace diravazozo5
