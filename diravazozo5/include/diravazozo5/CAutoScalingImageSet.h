#pragma once
// Five pictures of one icon rendered at any size (normal, hover, selected,
// disabled with hover, disabled), each an auto-scaling picture that keeps its
// last render. A picture that cannot be read gives none.

#include "diravazozo5/CAutoScalingImage.h"
#include "diravazozo5/IMainMenuImage.h"

namespace diravazozo5 {

class CAutoScalingImageSet : public peru::CObject, public virtual IMainMenuImage {
public:
    static constexpr int COUNT = 5;

    // An empty path gives no picture for that state.
    explicit CAutoScalingImageSet(const peru::String (&paths)[COUNT]);

    int getWidth() override { return 0; }
    int getHeight() override { return 0; }
    Margins getMargins() override { return margins; }
    void setMargins(int left, int top, int right, int bottom) override;
    peru::P<peru::gui::IImage> getImage(int width, int height, bool disabled, bool hover, bool selected,
                                        bool fourth) override;
    void setImageSize(const Size& size) override;

private:
    enum { NORMAL, HOVER, SELECTED, DISABLED_HOVER, DISABLED };
    peru::P<CAutoScalingImage> images[COUNT];
    Margins margins;
};

}  // namespace diravazozo5
