#pragma once
// Usage counters of the menu's entries (the statistics library's stats_add):
// kept in this process only; nothing is sent anywhere and nothing depends on
// them.

#include <cstdint>

#include "peru/String.h"

namespace diravazozo5 {

void stats_add(const peru::String& name, int32_t count);
// The counter's value, 0 for a name never counted.
int64_t stats_get(const peru::String& name);

}  // namespace diravazozo5
