#pragma once
// The command entry of a horizontal sub-menu panel: a large icon on the left,
// the wrapped title, a favourite toggle on the right, a state background and
// a highlight badge. A click runs the command; a click on the toggle adds the
// command to the favourites or removes it.

#include "diravazozo5/hmenu/CSubMenuItemMoving.h"
#include "peru/String.h"

namespace diravazozo5::hmenu {

class CSubMenuItem : public CSubMenuItemMoving {
public:
    CSubMenuItem(IHMenuApp* app, const peru::String& title, const peru::String& description, IMainMenuImage* icon,
                 IMainMenuImage* favoriteToggleImage, IMainMenuImage* background, int kind, int id,
                 const peru::String& name);

    bool updateHover(bool hot, int x, int y) override;
    bool isCommandEntry() override { return true; }
    virtual peru::P<peru::gui::IImage> getToggleBitmap(int width, int height);
    virtual peru::P<peru::gui::IImage> getIconBitmap(int width, int height);
    virtual peru::P<peru::gui::IImage> getBackgroundBitmap(int width, int height);

    void setHot(bool on) override;
    void setPressed(bool) override {}
    bool hasSubMenu() override { return false; }
    int measureHeight(int width, int* outWidth) override;
    void click(int x, int y) override;
    void prepare() override;
    bool refresh() override;
    peru::P<IMenuItemBase> findItem(int id) override;
    void paint(peru::gui::IDraw* draw) override;
    peru::String getTitle() override { return m_title; }
    peru::String getDescription() override { return m_description; }
    peru::String getName() override { return m_name; }

    bool isFavorite() const { return m_favorite; }
    void setFavorite(bool on) { m_favorite = on; }
    bool isHot() const { return m_hot; }
    bool isToggleHot() const { return m_toggleHot; }
    int getToggleLeft() const { return m_toggleLeft; }
    IMainMenuImage* getIcon() const { return m_icon; }
    IMainMenuImage* getBackground() const { return m_background; }

private:
    void takeSizes();

    int m_iconWidth = 0;
    int m_iconHeight = 0;
    int m_toggleWidth = 0;
    int m_toggleHeight = 0;
    peru::gui::CRect m_iconRect;
    peru::gui::CRect m_toggleRect;
    int m_toggleLeft = 1;
    int m_textLeft = 1;
    int m_textHeight = 0;
    int m_textWidth = 0;
    bool m_hot = false;
    bool m_toggleHot = false;
    bool m_favorite = false;
    peru::P<IMainMenuImage> m_icon;
    peru::P<IMainMenuImage> m_favoriteToggleImage;
    peru::P<IMainMenuImage> m_background;
    peru::String m_title;
    peru::String m_description;
    peru::String m_name;
};

} // namespace diravazozo5::hmenu
