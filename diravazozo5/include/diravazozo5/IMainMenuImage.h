#pragma once
// A set of pictures of one icon or background for the item states (normal,
// hover, selected, disabled, disabled with hover) with nine-slice margins.

#include "diravazozo5/menuTypes.h"
#include "peru/IBase.h"
#include "peru/P.h"
#include "peru/gui/IImage.h"

namespace diravazozo5 {

class IMainMenuImage : public virtual peru::IBase {
public:
    virtual int getWidth() = 0;
    virtual int getHeight() = 0;
    virtual Margins getMargins() = 0;
    virtual void setMargins(int left, int top, int right, int bottom) = 0;
    // The picture for the state flags at the size; null when there is none.
    virtual peru::P<peru::gui::IImage> getImage(int width, int height, bool disabled, bool hover,
                                                 bool selected, bool fourth) = 0;
    // Prepares the pictures for a size.
    virtual void setImageSize(const Size& size) = 0;
};

}  // namespace diravazozo5
