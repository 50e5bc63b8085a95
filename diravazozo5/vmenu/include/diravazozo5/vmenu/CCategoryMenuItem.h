#pragma once
// A category header of the vertical menu and its panels: a title flanked by
// a picture stretched over the remaining width on each side, or without a
// title one picture across the width (a separator). Clicking it does
// nothing.

#include "diravazozo5/ICategoryMenuItem.h"
#include "diravazozo5/IMainMenuImage.h"
#include "diravazozo5/vmenu/CMenuItemBase.h"

namespace diravazozo5::vmenu {

class CCategoryMenuItem : public CMenuItemBase, public virtual ICategoryMenuItem {
public:
    CCategoryMenuItem(IVMenuApp* app, const char16_t* title, IMainMenuImage* image, int id, const char16_t* name);

    void setHot(bool on) override { hot = on; }
    void setPressed(bool) override {}
    void setRect(int x, int y, int width, int height) override;
    bool hasSubMenu() override { return false; }
    int measureHeight(int width, int* outWidth) override;
    void click(int, int) override {}
    void prepare() override;
    bool refresh() override { return false; }
    peru::P<IMenuItemBase> findItem(int id) override;
    void paint(peru::gui::IDraw* draw) override;
    peru::String getTitle() override { return title; }
    peru::String getDescription() override { return peru::String(); }
    peru::String getName() override { return name; }
    void setHighlightImage(IAutoScalingImage*) override {}
    void setHighlightCount(int) override {}
    int getHighlightCount() override { return 0; }

private:
    int availableWidth(int width);

    peru::P<IMainMenuImage> image;
    peru::String title;
    peru::String name;
    bool hot = false;
    int textHeight = 0;
    int textWidth = 0;
    int sideWidth;
    int imageWidth;
    int imageHeight;
};

}  // namespace diravazozo5::vmenu
