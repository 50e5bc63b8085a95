#pragma once
// A scratch drawing surface over a 32-bit top-down DIB section whose pixels
// start opaque white (B, G, R, A bytes); the menu's entries measure wrapped
// text on a 1 x 1 one. Drawing goes through the device-context drawing.

#include "peru/gui/CSize.h"
#include "peru/gui/IRGBAImage.h"
#include "peru/gui/win32/CDCDrawBase.h"

namespace peru::gui::win32 {
class CWin32Bitmap;
}

namespace diravazozo5 {

class CDIBDrawEx : public peru::gui::win32::CDCDrawBase {
public:
    // Throws CError "Error creating a GDI object of type '%TYPE%'." (localised)
    // when the memory context or the DIB section cannot be made.
    explicit CDIBDrawEx(const peru::gui::CSize& size);
    ~CDIBDrawEx() override;

    peru::P<peru::gui::IRGBAImage> getPixels() const { return pixels; }

private:
    HGDIOBJ previousBitmap = nullptr;
    peru::P<peru::gui::win32::CWin32Bitmap> bitmap;
    peru::P<peru::gui::IRGBAImage> pixels;
};

}  // namespace diravazozo5
