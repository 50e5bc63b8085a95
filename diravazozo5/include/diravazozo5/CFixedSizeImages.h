#pragma once
// Five fixed pictures of one icon or background (normal, hover, selected,
// disabled with hover, disabled); any may be missing. The size asked for is
// ignored.

#include "diravazozo5/IMainMenuImage.h"
#include "peru/CObject.h"

namespace diravazozo5 {

class CFixedSizeImages : public peru::CObject, public virtual IMainMenuImage {
public:
    CFixedSizeImages(peru::gui::IImage* normal, peru::gui::IImage* hover, peru::gui::IImage* selected,
                     peru::gui::IImage* disabledHover, peru::gui::IImage* disabled);

    int getWidth() override;
    int getHeight() override;
    Margins getMargins() override { return margins; }
    void setMargins(int left, int top, int right, int bottom) override;
    peru::P<peru::gui::IImage> getImage(int width, int height, bool disabled, bool hover, bool selected,
                                        bool fourth) override;
    void setImageSize(const Size&) override {}

private:
    enum { NORMAL, HOVER, SELECTED, DISABLED_HOVER, DISABLED, COUNT };
    peru::P<peru::gui::IImage> images[COUNT];
    Margins margins;
};

}  // namespace diravazozo5
