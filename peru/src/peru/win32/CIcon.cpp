/*
 * Wraps an icon handle and destroys it on destruction only when the wrapper owns it. getSize reads
 * the handle's image and reports a negative width or height as positive; a handle with no image
 * gives a default size.
 */
#include "peru/win32/CIcon.h"

#include <cstdlib>

#include "peru/createObject.h"
#include "peru/win32/iconHandles.h"

namespace peru::win32 {

CIcon::CIcon(HICON handle, bool ownsHandle) : m_handle(handle), m_ownsHandle(ownsHandle) {}

CIcon::~CIcon() {
    // A shared handle that is already gone is no error here.
    if (m_ownsHandle && m_handle) destroyIconHandle(m_handle);
}

gui::CSize CIcon::getSize() {
    const P<gui::IRGBAImage> image = getIconHandleImage(m_handle);
    if (!image) return gui::CSize();
    const gui::CSize size = image->getSize();
    return gui::CSize(std::abs(size.width), std::abs(size.height));
}

// Icons made here own their handle, so it is destroyed with them.
P<IWin32Icon> makeIcon(HICON handle) { return createObject<CIcon>(__FILE__, __LINE__, handle, true); }

} // namespace peru::win32
