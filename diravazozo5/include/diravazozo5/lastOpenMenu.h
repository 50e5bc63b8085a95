#pragma once
// "lastopenmenu": the command id of the menu category opened last, kept in
// the registry below the key that the settings' text 0 names (by default the
// key of the favourites lists). Reading gives 0 for a missing or negative
// value and -1 (an id no category carries) for any error, a value of
// another type included; errors while
// writing are ignored. The id is written as a 32-bit value and read as a 64-
// or a 32-bit one.

#include "diravazozo5/ISettingsProvider.h"

namespace diravazozo5 {

int readLastOpenMenu(ISettingsProvider* settings);
void writeLastOpenMenu(ISettingsProvider* settings, int id);

}  // namespace diravazozo5
