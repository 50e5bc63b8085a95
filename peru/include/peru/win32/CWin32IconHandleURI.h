#pragma once
// A "winHandle:/<number>" URI that carries an icon handle and owns it until
// the handle is released (loading it through the icon factory does that).
// Its clones are plain URIs that own nothing.

#include <win32/types.h>

#include "peru/CURI.h"
#include "peru/P.h"

namespace peru::win32 {

class CWin32IconHandleURI : public CURI {
public:
    explicit CWin32IconHandleURI(HICON handle);
    ~CWin32IconHandleURI() override;
    CWin32IconHandleURI(const CWin32IconHandleURI&) = delete;
    CWin32IconHandleURI& operator=(const CWin32IconHandleURI&) = delete;

    // Gives up the ownership; the handle stays in the path.
    void releaseHandle() { m_handle = nullptr; }

private:
    HICON m_handle;
};

P<IURI> makeIconHandleURI(HICON handle);

} // namespace peru::win32
