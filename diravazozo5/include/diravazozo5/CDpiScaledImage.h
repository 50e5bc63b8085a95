#pragma once
// One picture sized for the screen's dots per inch: a raster file is loaded
// and scaled once from its nominal size at 96 dots per inch (a dimension may
// be kept); an SVG file is rendered at the target size. Loading errors leave
// it without a picture.

#include "diravazozo5/CAutoScalingImage.h"
#include "peru/CObject.h"
#include "peru/gui/IImage.h"

namespace diravazozo5 {

class CDpiScaledImage : public peru::CObject {
public:
    CDpiScaledImage(const peru::String& path, int nominalWidth, int nominalHeight, bool keepWidth, bool keepHeight);

    void load();
    // A negative width or height means the target size.
    peru::P<peru::gui::IImage> getImage(int width, int height);
    void setTargetSize(int width, int height);
    int getWidth() const { return width; }
    int getHeight() const { return height; }

private:
    peru::String path;
    peru::P<peru::gui::IImage> rasterImage;
    peru::P<CAutoScalingImage> vectorImage;
    int nominalWidth;
    int nominalHeight;
    int width;
    int height;
    bool keepWidth;
    bool keepHeight;
    bool isSvg = false;
};

}  // namespace diravazozo5
