#pragma once
// An icon over an icon handle; destroys the handle at the end when it owns it.

#include "peru/CObject.h"
#include "peru/P.h"
#include "peru/win32/IWin32Icon.h"

namespace peru::win32 {

class CIcon : public CObject, public IWin32Icon {
public:
    CIcon(HICON handle, bool ownsHandle);
    ~CIcon() override;
    CIcon(const CIcon&) = delete;
    CIcon& operator=(const CIcon&) = delete;

    gui::CSize getSize() override;
    void setOwnsHandle(bool ownsHandle) override { m_ownsHandle = ownsHandle; }
    bool ownsHandle() override { return m_ownsHandle; }
    HICON getHandle() override { return m_handle; }

private:
    HICON m_handle;
    bool m_ownsHandle;
};

// An owning icon over the handle.
P<IWin32Icon> makeIcon(HICON handle);

} // namespace peru::win32
