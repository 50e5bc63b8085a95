#pragma once
// What the vertical main menu asks of a main entry about its open panel.

#include "peru/IBase.h"

namespace diravazozo5::vmenu {

class IVerticalMainMenuItem : public virtual peru::IBase {
public:
    // The panel's 100 ms tick: it drops its hot entry when the cursor left it.
    virtual void tickSubMenu() = 0;
    virtual bool isCursorOverSubMenu() = 0;
};

}  // namespace diravazozo5::vmenu
