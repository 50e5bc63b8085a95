#pragma once
// What every entry of the vertical menu has: its app (the main menu), its
// rectangle in the owning window, its command id and the disabled and
// visible flags.

#include "diravazozo5/IMenuItemBase.h"
#include "diravazozo5/vmenu/IVMenuApp.h"
#include "peru/CObject.h"

namespace diravazozo5::vmenu {

class CMenuItemBase : public peru::CObject, public virtual IMenuItemBase {
public:
    CMenuItemBase(IVMenuApp* app, int id);

    void setRect(int x, int y, int width, int height) override;
    peru::CRect getRect() override { return rect; }
    int getId() override { return id; }
    bool isDisabled() override { return disabled; }
    void setDisabled(bool on) override { disabled = on; }
    bool isVisible() override { return visible; }
    void setVisible(bool on) override { visible = on; }

protected:
    IVMenuApp* app;
    peru::CRect rect;
    int id;
    bool disabled = false;
    bool visible = true;
};

}  // namespace diravazozo5::vmenu
