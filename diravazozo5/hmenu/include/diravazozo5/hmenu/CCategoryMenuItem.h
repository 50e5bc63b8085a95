#pragma once
// A header that groups the entries of a sub-menu panel: a background, a
// caption and a trailing image that fills the rest of the line. It slides
// with the entries and ignores clicks.

#include "diravazozo5/ICategoryMenuItem.h"
#include "diravazozo5/hmenu/CSubMenuItemMoving.h"
#include "peru/String.h"

namespace diravazozo5::hmenu {

class CCategoryMenuItem : public CSubMenuItemMoving, public virtual ICategoryMenuItem {
public:
    CCategoryMenuItem(IHMenuApp* app, const peru::String& caption, IMainMenuImage* trailingImage,
                      IMainMenuImage* background, int kind, int id, const peru::String& secondText);

    bool updateHover(bool, int, int) override { return false; }
    bool isCommandEntry() override { return false; }
    virtual peru::P<peru::gui::IImage> getIconBitmap();
    virtual peru::P<peru::gui::IImage> getBackgroundBitmap(int width, int height);

    void setHot(bool) override {}
    void setPressed(bool) override {}
    bool hasSubMenu() override { return false; }
    int measureHeight(int width, int* outWidth) override;
    void click(int, int) override {}
    void prepare() override;
    bool refresh() override { return false; }
    peru::P<IMenuItemBase> findItem(int id) override;
    void paint(peru::gui::IDraw* draw) override;
    peru::String getTitle() override { return m_caption; }
    peru::String getDescription() override { return peru::String(""); }
    peru::String getName() override { return m_secondText; }
    void setHighlightImage(IAutoScalingImage*) override {}
    void setHighlightCount(int) override {}
    int getHighlightCount() override { return 0; }

private:
    int m_trailingWidth = 0;
    int m_trailingHeight = 0;
    int m_textHeight = 0;
    int m_textWidth = 0;
    peru::P<IMainMenuImage> m_trailingImage;
    peru::P<IMainMenuImage> m_background;
    peru::String m_caption;
    peru::String m_secondText;
};

} // namespace diravazozo5::hmenu
