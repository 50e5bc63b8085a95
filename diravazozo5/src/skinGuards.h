#pragma once
// Guards against what a downloaded skin can ask for: one warning line per
// kind of problem in the process (a skin can repeat it on every paint), and
// the caps on picture and font sizes.

#include "peru/String.h"

namespace diravazozo5 {

void logOnce(const char* kind, const peru::String& text);

// The caps on what a skin can make the menu allocate: the virtual screen's
// size.
int maximumPictureWidth();
int maximumPictureHeight();

// The system's dots per inch (96 at 100 %).
int systemDpi();

}  // namespace diravazozo5
