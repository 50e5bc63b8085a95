#pragma once
// The panel of the horizontal menu that lists the user's favourite entries
// and the entries used most often: copies of the real entries of the other
// panels, rebuilt from the favourites table whenever something changes. The
// menu model cannot add entries to it.

#include "diravazozo5/hmenu/CCategoryMenuItem.h"
#include "diravazozo5/hmenu/CFavoritesTable.h"
#include "diravazozo5/hmenu/CSubMenu.h"

namespace diravazozo5::hmenu {

class CFavoritesSubMenu : public CSubMenu {
public:
    static constexpr int FAVORITES_HEADER_ID = 1100001;
    static constexpr int MOST_USED_HEADER_ID = 1100002;

    CFavoritesSubMenu(IHMenuApp* app, IWindow* mainWindow, HWND parent, int kind, IMainMenuImage* entryImage,
                      int controlId, DWORD style);
    ~CFavoritesSubMenu() override;

    peru::P<ICategoryMenuItem> addCategory(const char16_t*, IMainMenuImage*, IMainMenuImage*, int,
                                           const char16_t*) override {
        return nullptr;
    }
    peru::P<IMenuItemBase> addItem(const char16_t*, const char16_t*, const char16_t*, IMainMenuImage*,
                                   IMainMenuImage*, IMainMenuImage*, int, const char16_t*) override {
        return nullptr;
    }
    // Kind 2 keeps the headers' background and trailing image.
    void setImages(int kind, IMainMenuImage* first, IMainMenuImage* second) override;

    // Reads both registry keys and builds the headers; does not rebuild.
    void load();
    void addFavorite(IMenuItemBase* item);
    // A toggle click (forget false) removes the favourite. A panel that drops
    // its entries (forget true) only has the id no longer listed: the stored
    // favourite stays, so that it is listed again when the entry returns.
    void removeFavorite(int id, bool forget);
    void countUse(int id);
    void clearLists(bool mostUsed, bool favorites);
    void reloadSettings();
    void markPresent(IMenuItemBase* item);
    void rebuild();

    const CFavoritesTable& getTable() const { return m_table; }

private:
    void copyItem(IMenuItemBase* source);
    void setFavoriteMarks(int id, bool on);

    CFavoritesTable m_table;
    bool m_mostUsedEnabled = true;
    peru::P<CCategoryMenuItem> m_mostUsedHeader;
    peru::P<CCategoryMenuItem> m_favoritesHeader;
    peru::P<IMainMenuImage> m_headerBackground;
    peru::P<IMainMenuImage> m_headerTrailingImage;
};

} // namespace diravazozo5::hmenu
