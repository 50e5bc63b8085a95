#pragma once
// The usage counters of the statistics library, kept in the process: the
// menu's entries add 1 under their usage-statistics name on every click.
// Nothing in the menu depends on the counts.

#include "peru/String.h"

namespace diravazozo5::hmenu {

void addUsage(const peru::String& name);
// The count under the name (0 when never added).
int usageCount(const peru::String& name);

} // namespace diravazozo5::hmenu
