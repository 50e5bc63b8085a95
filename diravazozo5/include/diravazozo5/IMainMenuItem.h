#pragma once
// A main entry of a menu that owns a sub-menu panel.

#include "diravazozo5/IMenuItem.h"
#include "diravazozo5/ISubMenu.h"

namespace diravazozo5 {

class IMainMenuItem : public virtual IMenuItem {
public:
    // True when the panel was shown.
    virtual bool showSubMenu() = 0;
    virtual void hideSubMenu() = 0;
    virtual peru::P<ISubMenu> getSubMenu() = 0;
};

}  // namespace diravazozo5
