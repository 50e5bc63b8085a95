#pragma once
// Shows the progress of a long job on the program's taskbar button while the
// object lives. This platform offers no taskbar progress to the program, so
// the object holds no taskbar and every operation does nothing.

#include <cstdint>

#include <win32/types.h>

#include "peru/CObject.h"

namespace peru::win32 {

class CTaskbarList : public CObject {
public:
    explicit CTaskbarList(HWND window);
    ~CTaskbarList() override;

    // False: no taskbar list could be made here.
    bool hasTaskbar() const { return false; }
    void setProgressValue(uint64_t completed, uint64_t total);
    HWND getWindow() const { return m_window; }

private:
    HWND m_window;
};

} // namespace peru::win32
