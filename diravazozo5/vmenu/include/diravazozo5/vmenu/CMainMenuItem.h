#pragma once
// A main entry of the vertical menu column: a plain entry that owns a
// sub-menu panel, opens it when hovered and shows the panel's highlight
// total in its badge.

#include "diravazozo5/IMainMenuItem.h"
#include "diravazozo5/vmenu/CMenuItem.h"
#include "diravazozo5/vmenu/IVerticalMainMenuItem.h"

namespace diravazozo5::vmenu {

class CSubMenu;

class CMainMenuItem : public CMenuItem, public virtual IMainMenuItem, public virtual IVerticalMainMenuItem {
public:
    CMainMenuItem(IWindow* menuWindow, CMenuBase* owner, IVMenuApp* app, CSubMenu* subMenu, const char16_t* title,
                  const char16_t* description, IMainMenuImage* icon, IMainMenuImage* arrowImage,
                  IMainMenuImage* backgroundImage, int id, const char16_t* name);
    ~CMainMenuItem() override;

    bool hasSubMenu() override { return true; }
    void prepare() override;
    bool refresh() override;
    peru::P<IMenuItemBase> findItem(int id) override;
    void setHighlightCount(int) override {}
    int getHighlightCount() override;

    bool showSubMenu() override;
    void hideSubMenu() override;
    peru::P<ISubMenu> getSubMenu() override;

    void tickSubMenu() override;
    bool isCursorOverSubMenu() override;

protected:
    bool fourthState() override;

private:
    peru::P<CSubMenu> subMenu;
    IWindow* menuWindow;
};

}  // namespace diravazozo5::vmenu
