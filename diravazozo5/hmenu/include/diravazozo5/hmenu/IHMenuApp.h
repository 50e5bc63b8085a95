#pragma once
// What the horizontal main menu offers its panels and entries beyond the
// settings and the application's controller: the description panel, the
// favourites and the search for entries by command id.

#include <vector>

#include "diravazozo5/IMenuApp.h"
#include "diravazozo5/IMenuItem.h"
#include "peru/P.h"

namespace diravazozo5::hmenu {

class IHMenuApp : public virtual IMenuApp {
public:
    // Shows the item's texts in the description panel; useCurrent or a null
    // item shows the current category instead.
    virtual void showDescription(IMenuItemBase* item, bool useCurrent) = 0;
    // The item's command became a favourite.
    virtual void favouritesChanged(IMenuItemBase* item) = 0;
    // Posts the removal of the item's command from the favourites (message 1826).
    virtual void postFavouriteToggle(IMenuItemBase* item, bool flag) = 0;
    // A panel received the item.
    virtual void noteItemAdded(IMenuItemBase* item) = 0;
    // Every entry with the command id, except those of the favourites panel.
    virtual std::vector<peru::P<IMenuItemBase>> findItemsOutsideFavourites(int id) = 0;
};

} // namespace diravazozo5::hmenu
