#pragma once
// A plain entry of the vertical menu: an icon on the left, a title with an
// optional description below it, an optional arrow on the right, a
// background picture per state and a highlight badge with a count. Clicking
// it reports its command to the app. Main entries are built on it.

#include "diravazozo5/IMainMenuImage.h"
#include "diravazozo5/IMenuItem.h"
#include "diravazozo5/vmenu/CMenuItemBase.h"

namespace diravazozo5::vmenu {

class CMenuBase;

class CMenuItem : public CMenuItemBase, public virtual IMenuItem {
public:
    CMenuItem(CMenuBase* owner, IVMenuApp* app, const char16_t* title, const char16_t* description,
              IMainMenuImage* icon, IMainMenuImage* arrowImage, IMainMenuImage* backgroundImage, int id,
              const char16_t* name);

    virtual peru::P<peru::gui::IImage> arrowForState(int width, int height);
    virtual peru::P<peru::gui::IImage> iconForState(int width, int height);
    virtual peru::P<peru::gui::IImage> backgroundForState(int width, int height);

    void setHot(bool on) override { hot = on; }
    void setPressed(bool on) override { pressed = on; }
    void setRect(int x, int y, int width, int height) override;
    bool hasSubMenu() override { return false; }
    int measureHeight(int width, int* outWidth) override;
    void click(int x, int y) override;
    void prepare() override;
    bool refresh() override;
    peru::P<IMenuItemBase> findItem(int id) override;
    void paint(peru::gui::IDraw* draw) override;
    peru::String getTitle() override { return title; }
    peru::String getDescription() override { return peru::String(); }
    peru::String getName() override { return name; }
    void setHighlightImage(IAutoScalingImage* image) override { highlightImage = image; }
    void setHighlightCount(int count) override { highlightCount = count; }
    int getHighlightCount() override { return highlightCount; }

protected:
    // A main entry: its own margins, icon and arrow sizes, and the fourth
    // state flag of its pictures is whether its panel is shown.
    CMenuItem(bool mainKind, CMenuBase* owner, IVMenuApp* app, const char16_t* title, const char16_t* description,
              IMainMenuImage* icon, IMainMenuImage* arrowImage, IMainMenuImage* backgroundImage, int id,
              const char16_t* name);
    virtual bool fourthState() { return false; }
    void computeSizes();
    int availableTextWidth(int width) const;

    int arrowWidth = 0;
    int arrowHeight = 0;
    int iconWidth = 0;
    int iconHeight = 0;
    int textHeight = 0;
    int titleHeight = 0;
    int textWidth = 0;
    bool hot = false;
    bool pressed = false;
    peru::P<IMainMenuImage> icon;
    peru::P<IMainMenuImage> arrowImage;
    peru::P<IMainMenuImage> backgroundImage;
    peru::P<IAutoScalingImage> highlightImage;
    CMenuBase* owner;
    peru::String title;
    peru::String description;
    peru::String name;
    int highlightCount = 0;

private:
    bool mainKind;
};

}  // namespace diravazozo5::vmenu
