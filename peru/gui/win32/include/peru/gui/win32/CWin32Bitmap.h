#pragma once
// Owns a GDI bitmap handle and deletes it with the object.

#include <win32/types.h>

#include "peru/CObject.h"

namespace peru::gui::win32 {

class CWin32Bitmap : public CObject {
public:
    explicit CWin32Bitmap(HBITMAP bitmap);
    ~CWin32Bitmap() override;
    CWin32Bitmap(const CWin32Bitmap&) = delete;
    CWin32Bitmap& operator=(const CWin32Bitmap&) = delete;

    HBITMAP getHandle() const { return m_bitmap; }

private:
    HBITMAP m_bitmap;
};

}  // namespace peru::gui::win32
