#pragma once
// One picture file at any size. Raster files are loaded once and given as
// they are; SVG files are read once through the framework's SVG loader and
// rendered for each size asked, fitted and one pixel smaller than the box so
// that no edge is cut; the last render is kept when cacheRendered is set.
// Renders larger than the virtual screen are refused (no picture).

#include "diravazozo5/IAutoScalingImage.h"
#include "peru/CObject.h"
#include "peru/String.h"

namespace diravazozo5 {

class CAutoScalingImage : public peru::CObject, public virtual IAutoScalingImage {
public:
    CAutoScalingImage(const peru::String& path, bool cacheRendered);

    // Errors while opening or reading the file propagate (from these three
    // operations), and the picture stays empty afterwards.
    void prepare(int width, int height) override;
    peru::P<peru::gui::IImage> getImage(int width, int height) override;
    Size getNaturalSize() override;

private:
    void load();
    Size targetSize(int width, int height) const;
    peru::P<peru::gui::IImage> render(int width, int height);

    peru::P<peru::gui::IImage> image;
    int naturalWidth = -1;
    int naturalHeight = -1;
    peru::String path;
    bool cacheRendered;
    bool isSvg = true;
    bool loaded = false;
    // The SVG text that measured as a drawable document; null otherwise.
    peru::String svgDocument = peru::null;
    double documentWidth = 0;
    double documentHeight = 0;
};

}  // namespace diravazozo5
