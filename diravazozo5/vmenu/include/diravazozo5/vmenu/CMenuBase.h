#pragma once
// The base of the vertical menu column and its panels: the entries in
// display order, the entry under the mouse and the pressed one, three
// colours with their brushes and an optional background image; it routes
// mouse input to the entries and paints background and entries.

#include <vector>

#include "diravazozo5/CWindow.h"
#include "diravazozo5/IMainMenuImage.h"
#include "diravazozo5/IMasterBackground.h"
#include "diravazozo5/IMenuItemBase.h"
#include "diravazozo5/vmenu/IVMenuApp.h"

namespace diravazozo5::vmenu {

class CMenuBase : public CWindow {
public:
    // Makes its own brushes from the colours.
    CMenuBase(HINSTANCE instance, HWND parent, DWORD style, int id, COLORREF backgroundColour,
              COLORREF hoverColour, COLORREF thirdColour);
    // Uses the colours and brushes of another window, which keeps them.
    CMenuBase(HINSTANCE instance, HWND parent, DWORD style, int id, const CMenuBase& colourSource);
    ~CMenuBase() override;

    virtual peru::P<IMainMenuImage> getBackground();
    virtual void activateItem(IMenuItemBase* item, int x, int y) = 0;
    virtual void setBackground(IMainMenuImage* image);
    virtual int getHighlightTotal();
    virtual void clearItems();
    virtual bool refreshItems();
    virtual peru::P<IMenuItemBase> findItem(int id);
    virtual void layoutItems() = 0;
    virtual void setHotItem(IMenuItemBase* item, bool notify);
    virtual void setPressedItem(IMenuItemBase* item);
    virtual void paintBackground(HDC hdc, peru::gui::IDraw* draw);
    // Draws the part of the master background behind the screen rectangle at
    // the drawing's origin; false without a master background or picture.
    virtual bool paintMasterPart(IMasterBackground* master, peru::gui::IDraw* draw, int x, int y, int width,
                                 int height);

    void setBounds(int x, int y, int width, int height) override;
    void paint(HDC hdc, peru::gui::IDraw* draw) override;
    void onLButtonDown(int x, int y) override;
    void onLButtonUp(int x, int y) override;
    void onMouseMove(int x, int y) override;
    void onMouseEnter(int x, int y) override;
    void getRect(RECT& rect) override;

    COLORREF getHoverColour() const { return hoverColour; }
    bool hasBackgroundImage() const { return bool(background); }
    // The entry at the point (client coordinates), null when none.
    peru::P<IMenuItemBase> itemAt(int x, int y);

protected:
    // The height the entries need at the width, with the margins of the
    // index (0 column, 4 panel) and the spacing of int 1.
    int measureEntries(IVMenuApp* app, int marginIndex, int width, int* outWidth);
    void layoutEntries(IVMenuApp* app, int marginIndex);
    void paintEntries(peru::gui::IDraw* draw);
    int countVisible();
    void append(IMenuItemBase* item) { items.emplace_back(item); }

    peru::P<IMenuItemBase> hotItem;
    peru::P<IMenuItemBase> pressedItem;
    std::vector<peru::P<IMenuItemBase>> items;
    peru::P<IMainMenuImage> background;
    COLORREF backgroundColour;
    COLORREF hoverColour;
    COLORREF thirdColour;
    HBRUSH hoverBrush;
    HBRUSH thirdBrush;
    HBRUSH backgroundBrush;
    bool hasBorder;

private:
    bool ownsBrushes;
};

}  // namespace diravazozo5::vmenu
