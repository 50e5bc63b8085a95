#pragma once
// Every entry of a menu window: state, place, measuring, clicking, painting,
// searching by command id and the highlight badge.

#include "diravazozo5/IAutoScalingImage.h"
#include "peru/CRect.h"
#include "peru/String.h"
#include "peru/gui/IDraw.h"

namespace diravazozo5 {

class IMenuItemBase : public virtual peru::IBase {
public:
    virtual void setHot(bool on) = 0;
    virtual void setPressed(bool on) = 0;
    virtual void setRect(int x, int y, int width, int height) = 0;
    // x, y, width, height in the owning window's client coordinates.
    virtual peru::CRect getRect() = 0;
    virtual bool hasSubMenu() = 0;
    virtual int measureHeight(int width, int* outWidth) = 0;
    virtual void click(int x, int y) = 0;
    virtual void prepare() = 0;
    // True when something changed.
    virtual bool refresh() = 0;
    virtual peru::P<IMenuItemBase> findItem(int id) = 0;
    virtual int getId() = 0;
    virtual bool isDisabled() = 0;
    virtual void setDisabled(bool on) = 0;
    virtual void paint(peru::gui::IDraw* draw) = 0;
    virtual bool isVisible() = 0;
    virtual void setVisible(bool on) = 0;
    virtual peru::String getTitle() = 0;
    virtual peru::String getDescription() = 0;
    virtual peru::String getName() = 0;
    virtual void setHighlightImage(IAutoScalingImage* image) = 0;
    virtual void setHighlightCount(int count) = 0;
    virtual int getHighlightCount() = 0;
};

}  // namespace diravazozo5
