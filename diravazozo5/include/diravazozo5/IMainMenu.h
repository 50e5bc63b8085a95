#pragma once
// A navigation main menu, vertical or horizontal: filled and configured by
// the application. The settings operations pass straight to the menu's
// settings provider.

#include <utility>
#include <vector>

#include "diravazozo5/IFontInfo.h"
#include "diravazozo5/IMainMenuItem.h"
#include "diravazozo5/IMasterBackground.h"
#include "diravazozo5/ISubMenu.h"

class TiXmlElement;

namespace diravazozo5 {

class IMainMenu : public virtual ISubMenu {
public:
    // The vertical menu uses title, subtitle (as the entry's description),
    // image (as its background), icon, arrowImage, commandId and name; the
    // horizontal one kind, title, description, image, entryImage, the edge
    // images and overlays and commandId.
    virtual peru::P<IMainMenuItem> addMainItem(
        int kind, const char16_t* title, const char16_t* subtitle, const char16_t* description,
        IMainMenuImage* image, IMainMenuImage* icon, IMainMenuImage* arrowImage,
        IMainMenuImage* entryImage, IMainMenuImage* leftEdgeImage, IMainMenuImage* leftEdgeOverlay,
        IMainMenuImage* rightEdgeImage, IMainMenuImage* rightEdgeOverlay, int commandId,
        const char16_t* name) = 0;
    virtual std::vector<peru::P<IMenuItemBase>> findItems(int id) = 0;
    virtual void setMasterBackground(IMasterBackground* background) = 0;
    virtual void createMasterBackground(peru::gui::IImage* image, HWND window) = 0;
    virtual void show() = 0;
    virtual void hide() = 0;
    virtual void setPosition(int x, int y) = 0;
    virtual void setInt(int index, int32_t value) = 0;
    virtual void setDouble(int index, double value) = 0;
    // kind: 0 normal, 1 locked, 2 hover, 3 selected (others: normal).
    virtual void setFont(int row, int kind, IFontInfo* font) = 0;
    virtual void setFonts(int row, IFontInfo* normal, IFontInfo* hover, IFontInfo* selected,
                          IFontInfo* locked) = 0;
    virtual void setMargins(int index, const Margins& margins) = 0;
    // 8-bit text up to its terminating zero.
    virtual void setString(int index, const char* text) = 0;
    virtual void setSize(int index, const Size& size) = 0;
    virtual void loadSettings(const TiXmlElement* element) = 0;
    virtual void clearFavorites(bool mostUsed, bool favorites) = 0;
    virtual void setNavigationImages(int kind, IMainMenuImage* image, IMainMenuImage* hoverImage) = 0;
    virtual int getMenuType() = 0;
    virtual void openMenuById(int id, bool toggle) = 0;
    virtual void restoreLastOpenMenu() = 0;
    virtual void decrementHighlight(int id) = 0;
    virtual std::pair<int, int> getPanelAreaPercent() = 0;
};

}  // namespace diravazozo5
