#pragma once
// A panel item that slides up or down by its own height while its panel
// scrolls.

#include "diravazozo5/hmenu/CSubMenuItemBase.h"
#include "diravazozo5/hmenu/SlideRect.h"

namespace diravazozo5::hmenu {

class CSubMenuItemMoving : public CSubMenuItemBase {
public:
    using CSubMenuItemBase::CSubMenuItemBase;

    virtual bool slideBy(int direction) { return m_slide.slideBy(direction); }
    virtual int setSlideProgress(double t) { return m_slide.setSlideProgress(t); }
    virtual void finishSlide() { m_slide.finishSlide(); }

    void setRect(int x, int y, int width, int height) override;
    peru::gui::CRect getRect() override;

protected:
    SlideRect m_slide;
};

} // namespace diravazozo5::hmenu
