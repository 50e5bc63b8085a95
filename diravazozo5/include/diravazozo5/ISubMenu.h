/*
 * Declares what a menu window with entries adds to IWindow: building its list of entries, laying
 * them out inside given bounds, a background picture with its margins, and counts taken over its
 * entries.
 */
#pragma once
// A menu window with entries: a sub-menu panel, and the base of the main
// menus. Texts are NUL-terminated UTF-16 and copied.

#include "diravazozo5/ICategoryMenuItem.h"
#include "diravazozo5/IMainMenuImage.h"
#include "diravazozo5/IWindow.h"

namespace diravazozo5 {

class ISubMenu : public virtual IWindow {
public:
    virtual peru::P<ICategoryMenuItem> addCategory(const char16_t* title, IMainMenuImage* image,
                                                   IMainMenuImage* background, int id,
                                                   const char16_t* name) = 0;
    // Unlike a category, an entry takes a description, a second text, an icon and an arrow
    // picture, besides its background, id and name.
    virtual peru::P<IMenuItemBase> addItem(const char16_t* title, const char16_t* description,
                                           const char16_t* secondText, IMainMenuImage* icon,
                                           IMainMenuImage* arrow, IMainMenuImage* background, int id,
                                           const char16_t* name) = 0;
    virtual void updateLayout() = 0;
    virtual void invalidateItems() = 0;
    virtual int getItemCount() = 0;
    virtual int getVisibleItemCount() = 0;
    virtual void setBounds(int x, int y, int width, int height) = 0;
    // Takes a panel width on top of the bounds that setBounds takes.
    virtual void arrange(int x, int y, int width, int height, int panelWidth) = 0;
    virtual void setBackground(IMainMenuImage* image) = 0;
    virtual Margins getBackgroundMargins() = 0;
    virtual void clearItems() = 0;
    virtual int getHighlightTotal() = 0;
    virtual bool refreshItems() = 0;
};

}  // namespace diravazozo5
