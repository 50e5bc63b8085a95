#pragma once
// One large picture laid under the client area of a window; each menu
// window shows the part of it that lies below itself.

#include <win32/types.h>

#include "peru/CRect.h"
#include "peru/IBase.h"
#include "peru/P.h"
#include "peru/gui/IImage.h"

namespace diravazozo5 {

class IMasterBackground : public virtual peru::IBase {
public:
    virtual peru::P<peru::gui::IImage> getImage() = 0;
    virtual void setImage(peru::gui::IImage* image) = 0;
    virtual HWND getWindow() = 0;
    virtual void setWindow(HWND window) = 0;
    // x, y: the window's client origin on the screen; width, height: its
    // client size.
    virtual peru::CRect getScreenRect() = 0;
};

}  // namespace diravazozo5
