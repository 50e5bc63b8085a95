#pragma once
// How a Win32 message-box style maps onto the skinned wx message dialog and
// how its answer maps back to the Win32 button id. The dialog is used only
// with an active skin, on the main thread and for the button codes 0 to 6;
// everything else gets the plain box.

#include <win32/types.h>

namespace vexcda {

// Buttons the skinned dialog adds beside wx's own (a bit set); it answers
// such a button with its bit.
enum SkinnedBoxExtraButton : int {
    SkinnedBoxAbort = 1,
    SkinnedBoxRetry = 2,
    SkinnedBoxIgnore = 4,
    SkinnedBoxContinue = 8,
};

struct CSkinnedBoxStyle {
    long wxStyle;
    int extraButtons;
};

bool UsesSkinnedBox(bool hasSkinProvider, bool onMainThread, UINT style);
// The wx button and icon flags and the extra buttons of a style whose
// button code is 0 to 6.
CSkinnedBoxStyle MapSkinnedBoxStyle(UINT style);
// The Win32 button id of the dialog's answer; 0 for an answer outside the
// table (the caller then shows the plain box).
int MapSkinnedBoxResult(int dialogResult);

} // namespace vexcda
