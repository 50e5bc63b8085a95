/*
 * Owns a GDI bitmap handle and deletes it on destruction unless it is null.
 */
#include "peru/gui/win32/CWin32Bitmap.h"

#include <win32/wingdi.h>

namespace peru::gui::win32 {

CWin32Bitmap::CWin32Bitmap(HBITMAP bitmap) : m_bitmap(bitmap) {}

CWin32Bitmap::~CWin32Bitmap() {
    if (m_bitmap) DeleteObject(m_bitmap);
}

}  // namespace peru::gui::win32
