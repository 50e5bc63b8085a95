#include "win32/wx/wxWindowFromHWND.h"

namespace win32::wx {

wxWindow* wxWindowFromHWND(HWND) {
    // No wx panel hosts one of our windows yet.
    return nullptr;
}

} // namespace win32::wx
