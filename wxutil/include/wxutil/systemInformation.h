#pragma once
// The header of system information that a module's log file starts with:
// five sections (main executable, graphics adapters, displays, system,
// processor), each a title between two rows of dashes, then one line per
// value. Every line is INFO except the three "MISSING!" lines (WARNING).

#include "peru/ILog.h"
#include "peru/ISystem.h"
#include "peru/String.h"

namespace wxutil {

void writeSystemInformation(peru::ILog& log, const peru::String& component, peru::ISystem& system);

} // namespace wxutil
