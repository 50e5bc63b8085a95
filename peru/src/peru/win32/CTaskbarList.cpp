/*
 * Holds the window a taskbar list was created for and discards the progress values passed to it.
 */
#include "peru/win32/CTaskbarList.h"

namespace peru::win32 {

CTaskbarList::CTaskbarList(HWND window) : m_window(window) {}

CTaskbarList::~CTaskbarList() = default;

void CTaskbarList::setProgressValue(uint64_t, uint64_t) {}

} // namespace peru::win32
