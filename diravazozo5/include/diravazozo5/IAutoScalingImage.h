#pragma once
// One picture file that can be had at any size: raster files as they are,
// SVG files rendered for the size asked (and cached when wanted).

#include "diravazozo5/menuTypes.h"
#include "peru/IBase.h"
#include "peru/P.h"
#include "peru/gui/IImage.h"

namespace diravazozo5 {

class IAutoScalingImage : public virtual peru::IBase {
public:
    virtual void prepare(int width, int height) = 0;
    virtual peru::P<peru::gui::IImage> getImage(int width, int height) = 0;
    // -1 x -1 when nothing was loaded.
    virtual Size getNaturalSize() = 0;
};

}  // namespace diravazozo5
