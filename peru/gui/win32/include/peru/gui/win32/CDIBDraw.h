#pragma once
// An off-screen canvas: a 32-bit top-down DIB section in a memory context,
// drawn on through GDI and read as an RGBA image over the same pixels
// (B, G, R, A bytes). It starts opaque black; what GDI draws is made opaque
// again afterwards, since GDI leaves the alpha byte at 0. Images are blended
// straight into the pixels within the clip, sampled and blended as the
// layer's AlphaBlend does.

#include "peru/gui/CSize.h"
#include "peru/gui/IRGBAImage.h"
#include "peru/gui/win32/CDCDrawBase.h"

namespace peru::gui::win32 {

class CWin32Bitmap;

class CDIBDraw : public CDCDrawBase {
public:
    // Throws CError when the memory context or the DIB section cannot be
    // made.
    CDIBDraw(const CSize& size, int flag);
    ~CDIBDraw() override;

    // The canvas pixels as an image (a new reference); it keeps the bitmap
    // alive after the canvas is gone.
    P<IRGBAImage> getImage();
    CSize getSize() const { return m_size; }

    bool drawImage(const CPoint& position, IImage* image, const CRect* part, bool flag) override;
    bool drawImageScaled(const CRect& target, IImage* image, const CRect* part, bool flag) override;

protected:
    void endDirect(const CRect& bounds) override;

private:
    CSize m_size;
    HGDIOBJ m_previousBitmap = nullptr;
    P<CWin32Bitmap> m_bitmap;
    P<IRGBAImage> m_image;
};

// A DIB drawing of the size, null when it cannot be made.
P<CDIBDraw> createDibDrawing(int width, int height);

}  // namespace peru::gui::win32
