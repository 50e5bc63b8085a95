#pragma once
// What the dialog manager keeps for each dialog it made: the font and its
// base units, the default button, the focus to restore, and how the dialog
// ended. Kept in a table by window handle (not in the window's extra bytes),
// so that EndDialog from another thread never reads a freed record.

#include <atomic>
#include <memory>

#include <win32/dialog.h>
#include <win32/wingdi.h>

namespace win32controls {

struct DialogState {
    std::atomic<bool> ended{false};
    std::atomic<INT_PTR> result{0};
    bool modal = false;
    HINSTANCE instance = nullptr;
    HFONT font = nullptr;
    SIZE baseUnits{8, 16};
    WORD defaultId = IDOK;
    HWND savedFocus = nullptr;
};

void attachDialogState(HWND dialog, std::shared_ptr<DialogState> state);
// Null for a window the dialog manager did not make.
std::shared_ptr<DialogState> dialogState(HWND dialog);
void detachDialogState(HWND dialog);

// The base units of a font: the average width of the 52 Latin letters
// (rounded as Windows does) and the text height.
SIZE fontBaseUnits(HFONT font);
// The font of a template: its DS_SETFONT face at the screen's DPI, shared by
// every dialog that asks for the same one; the GUI font otherwise.
HFONT templateFont(const DialogTemplate& dialogTemplate);

// The mnemonic of a window text ("&x"), lower-cased; 0 for none.
char16_t mnemonicOf(HWND window);
char16_t foldCase(char16_t c);

} // namespace win32controls
