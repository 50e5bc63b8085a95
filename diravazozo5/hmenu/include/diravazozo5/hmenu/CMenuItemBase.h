#pragma once
// The base of every item of the horizontal menu, tiles included: command id,
// disabled and visible flags and the highlight badge. Items reach settings
// and the application through their app, the horizontal main menu.

#include "diravazozo5/IAutoScalingImage.h"
#include "diravazozo5/IFontInfo.h"
#include "diravazozo5/IMainMenuImage.h"
#include "diravazozo5/IMenuItem.h"
#include "diravazozo5/hmenu/IHMenuApp.h"
#include "peru/CObject.h"
#include "peru/P.h"
#include "peru/gui/CRect.h"
#include "peru/gui/IDraw.h"

namespace diravazozo5::hmenu {

class CMenuItemBase : public peru::CObject, public virtual IMenuItem {
public:
    CMenuItemBase(IHMenuApp* app, int id);

    int getId() override;
    bool isDisabled() override;
    void setDisabled(bool on) override;
    bool isVisible() override;
    void setVisible(bool on) override;
    void setHighlightImage(IAutoScalingImage* image) override;
    void setHighlightCount(int count) override;
    int getHighlightCount() override;

    // The badge: the highlight image for the rectangle's size with the item's
    // highlight count on it, when the count is above 0 and an image is set.
    void paintHighlight(peru::gui::IDraw* draw, const peru::gui::CRect& rect, IFontInfo* font, double factor);

protected:
    IHMenuApp* m_app;
    int m_id;
    bool m_disabled = false;
    bool m_visible = true;
    peru::P<IAutoScalingImage> m_highlightImage;
    int m_highlightCount = 0;
};

} // namespace diravazozo5::hmenu
