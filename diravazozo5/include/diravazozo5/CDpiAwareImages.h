#pragma once
// Six pictures of one icon sized for the screen's dots per inch (image 0
// normal, 1 hover, 2 disabled, 3 disabled with hover, 4 selected, 5 the
// fourth state); any may be missing.

#include "diravazozo5/CDpiScaledImage.h"
#include "diravazozo5/IMainMenuImage.h"

namespace diravazozo5 {

class CDpiAwareImages : public peru::CObject, public virtual IMainMenuImage {
public:
    static constexpr int COUNT = 6;

    // An empty path gives no image; the others are loaded at once.
    CDpiAwareImages(const peru::String (&paths)[COUNT], int nominalWidth, int nominalHeight, bool keepWidth,
                    bool keepHeight);

    int getWidth() override;
    int getHeight() override;
    Margins getMargins() override { return margins; }
    void setMargins(int left, int top, int right, int bottom) override;
    peru::P<peru::gui::IImage> getImage(int width, int height, bool disabled, bool hover, bool selected,
                                        bool fourth) override;
    void setImageSize(const Size& size) override;

private:
    CDpiScaledImage* choose(bool disabled, bool hover, bool selected, bool fourth);

    peru::P<CDpiScaledImage> images[COUNT];
    Margins margins;
};

}  // namespace diravazozo5
