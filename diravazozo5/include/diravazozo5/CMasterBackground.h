#pragma once
// The picture laid pixel for pixel over the client area of a window.

#include "diravazozo5/IMasterBackground.h"
#include "peru/CObject.h"

namespace diravazozo5 {

class CMasterBackground : public peru::CObject, public virtual IMasterBackground {
public:
    CMasterBackground(peru::gui::IImage* image, HWND window);

    peru::P<peru::gui::IImage> getImage() override { return image; }
    void setImage(peru::gui::IImage* image_) override { image = image_; }
    HWND getWindow() override { return window; }
    void setWindow(HWND window_) override { window = window_; }
    peru::CRect getScreenRect() override;

private:
    peru::P<peru::gui::IImage> image;
    HWND window;
};

}  // namespace diravazozo5
