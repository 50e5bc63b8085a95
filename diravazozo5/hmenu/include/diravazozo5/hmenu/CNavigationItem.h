#pragma once
// A scroll button of a sub-menu panel: a background and a centred icon,
// drawn enabled or disabled by the panel. It ignores clicks (the panel
// scrolls) and has command id 0.

#include "diravazozo5/hmenu/CSubMenuItemBase.h"

namespace diravazozo5::hmenu {

class CNavigationItem : public CSubMenuItemBase {
public:
    CNavigationItem(IHMenuApp* app, IMainMenuImage* background, IMainMenuImage* icon, int marginsIndex, int sizeIndex);

    bool updateHover(bool hot, int x, int y) override;
    bool isCommandEntry() override { return false; }
    virtual peru::P<peru::gui::IImage> getIconBitmap(int width, int height, bool enabled);
    virtual peru::P<peru::gui::IImage> getBackgroundBitmap(int width, int height, bool enabled);
    // Draws the button; enabled says whether the panel can scroll its way.
    void paintButton(peru::gui::IDraw* draw, bool enabled);

    void setHot(bool on) override { m_hot = on; }
    void setPressed(bool) override {}
    void setRect(int x, int y, int width, int height) override;
    peru::gui::CRect getRect() override { return m_rect; }
    bool hasSubMenu() override { return false; }
    int measureHeight(int width, int* outWidth) override;
    void click(int, int) override {}
    void prepare() override;
    bool refresh() override { return false; }
    peru::P<IMenuItemBase> findItem(int id) override;
    void paint(peru::gui::IDraw* draw) override { paintButton(draw, true); }
    peru::String getTitle() override { return peru::String(""); }
    peru::String getDescription() override { return peru::String(""); }
    peru::String getName() override { return peru::String(""); }
    void setHighlightImage(IAutoScalingImage*) override {}
    void setHighlightCount(int) override {}
    int getHighlightCount() override { return 0; }

private:
    int m_iconWidth = 0;
    int m_iconHeight = 0;
    bool m_hot = false;
    peru::P<IMainMenuImage> m_icon;
    peru::P<IMainMenuImage> m_background;
    peru::gui::CRect m_rect{0, 0, 1, 1};
    int m_marginsIndex;
    int m_sizeIndex;
};

} // namespace diravazozo5::hmenu
