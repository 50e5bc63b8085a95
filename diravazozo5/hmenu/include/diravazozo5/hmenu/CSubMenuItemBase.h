#pragma once
// The base of everything that lives in a sub-menu panel: the panel forwards
// the pointer to it and asks whether it is a command entry.

#include "diravazozo5/hmenu/CMenuItemBase.h"

namespace diravazozo5::hmenu {

class CSubMenuItemBase : public CMenuItemBase {
public:
    using CMenuItemBase::CMenuItemBase;

    // Returns whether the item must be repainted.
    virtual bool updateHover(bool hot, int x, int y) = 0;
    virtual bool isCommandEntry() = 0;
};

} // namespace diravazozo5::hmenu
