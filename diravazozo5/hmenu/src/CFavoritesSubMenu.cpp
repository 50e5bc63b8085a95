/*
 * A sub-menu panel that lists the favourite commands under one header and, when the setting
 * allows, the most used ones under a second header. The table holds the command ids; every change
 * to it ends in rebuild, which empties the panel, clears the favourite marks it set elsewhere and
 * refills it with copies of entries found by id in the other panels. setImages with kind 2 must
 * come before load, since load builds both headers from the header images.
 */
#include "diravazozo5/hmenu/CFavoritesSubMenu.h"

#include "settingIndexes.h"

namespace diravazozo5::hmenu {

namespace {

CSubMenuItem* asEntry(IMenuItemBase* item) { return dynamic_cast<CSubMenuItem*>(item); }

} // namespace

CFavoritesSubMenu::CFavoritesSubMenu(IHMenuApp* app, IWindow* mainWindow, HWND parent, int kind,
                                     IMainMenuImage* entryImage, int controlId, DWORD style)
    : CSubMenu(app, mainWindow, parent, kind, entryImage, controlId, style) {}

CFavoritesSubMenu::~CFavoritesSubMenu() {
    m_headerBackground = nullptr;
    m_headerTrailingImage = nullptr;
    m_mostUsedHeader = nullptr;
    m_favoritesHeader = nullptr;
}

void CFavoritesSubMenu::setImages(int kind, IMainMenuImage* first, IMainMenuImage* second) {
    // Kind 2 sets the header background and trailing image; any other kind goes to the base panel.
    if (kind != 2) {
        CSubMenu::setImages(kind, first, second);
        return;
    }
    m_headerBackground = first;
    m_headerTrailingImage = second;
}

void CFavoritesSubMenu::load() {
    m_mostUsedEnabled = m_app->getInt(INT_MOST_USED_ENABLED) != 0;
    m_table.load(m_app->getString(TEXT_SETTINGS_KEY));
    const peru::String noName("");
    m_favoritesHeader = peru::P<CCategoryMenuItem>(
        new CCategoryMenuItem(m_app, m_app->getString(TEXT_FAVORITES_TITLE), m_headerTrailingImage,
                              m_headerBackground, 0, FAVORITES_HEADER_ID, noName),
        peru::adoptRef);
    m_mostUsedHeader = peru::P<CCategoryMenuItem>(
        new CCategoryMenuItem(m_app, m_app->getString(TEXT_MOST_USED_TITLE), m_headerTrailingImage,
                              m_headerBackground, 0, MOST_USED_HEADER_ID, noName),
        peru::adoptRef);
}

void CFavoritesSubMenu::addFavorite(IMenuItemBase* item) {
    // Items without a command id (0) are ignored.
    if (!item || item->getId() == 0) return;
    m_table.addFavorite(item->getId());
    rebuild();
}

void CFavoritesSubMenu::removeFavorite(int id, bool forget) {
    // Ids of zero or below are ignored; forget calls forgetPresence instead of removeFavorite.
    if (id <= 0) return;
    if (forget) {
        m_table.forgetPresence(id);
    } else {
        m_table.removeFavorite(id);
    }
    rebuild();
}

void CFavoritesSubMenu::countUse(int id) {
    if (id == 0) return;
    // Uses are counted even while the most-used list is off; only the rebuild is skipped then.
    m_table.countUse(id, m_mostUsedEnabled);
    if (m_mostUsedEnabled) rebuild();
}

void CFavoritesSubMenu::clearLists(bool mostUsed, bool favorites) {
    m_table.clearLists(mostUsed, favorites);
    rebuild();
}

void CFavoritesSubMenu::reloadSettings() {
    m_mostUsedEnabled = m_app->getInt(INT_MOST_USED_ENABLED) != 0;
    rebuild();
}

void CFavoritesSubMenu::markPresent(IMenuItemBase* item) {
    if (!item || item->getId() == 0) return;
    m_table.markPresent(item->getId());
    rebuild();
}

void CFavoritesSubMenu::setFavoriteMarks(int id, bool on) {
    // The copies in this panel are not found, so only the entries in the other panels get the
    // mark.
    for (const peru::P<IMenuItemBase>& found : m_app->findItemsOutsideFavourites(id)) {
        if (CSubMenuItem* entry = asEntry(found)) entry->setFavorite(on);
    }
}

void CFavoritesSubMenu::rebuild() {
    const CFavoritesTable::Listing listing = m_table.listing(m_mostUsedEnabled);
    // The old entries are taken without notices, so emptying the panel announces no removals.
    std::vector<peru::P<CSubMenuItemBase>> old = takeEntries();
    for (auto entry = old.rbegin(); entry != old.rend(); ++entry) {
        // Headers carry no command to unmark; every other old entry clears the mark on same-id
        // entries elsewhere, before the new list sets marks again.
        if (entry->get() != m_favoritesHeader.get() && entry->get() != m_mostUsedHeader.get())
            setFavoriteMarks((*entry)->getId(), false);
    }
    while (!old.empty()) old.pop_back();
    // The favourites header comes first, even when there are no favourites.
    if (m_favoritesHeader) appendEntry(m_favoritesHeader);
    for (const int32_t id : listing.favorites) {
        const std::vector<peru::P<IMenuItemBase>> found = m_app->findItemsOutsideFavourites(id);
        // Ids whose command no other panel holds are skipped; the first match is copied.
        if (found.empty()) continue;
        copyItem(found.front());
        setFavoriteMarks(id, true);
    }
    // The most-used header appears only when that list has ids.
    if (listing.mostUsed.empty()) return;
    if (m_mostUsedHeader) appendEntry(m_mostUsedHeader);
    for (const int32_t id : listing.mostUsed) {
        const std::vector<peru::P<IMenuItemBase>> found = m_app->findItemsOutsideFavourites(id);
        if (!found.empty()) copyItem(found.front());
    }
}

void CFavoritesSubMenu::copyItem(IMenuItemBase* item) {
    CSubMenuItem* source = asEntry(item);
    // Only command entries with a nonzero id are copied; anything else adds no row.
    if (!source || source->getId() == 0) return;
    // The copy does not announce itself to the menu: the announcement would
    // rebuild this panel again while it is being rebuilt.
    peru::P<CSubMenuItem> copy = insertItem(-1, source->getTitle(), source->getDescription(), source->getIcon(),
                                            source->getBackground(), source->getId(), source->getName(), false);
    // The copy keeps the source's disabled state.
    copy->setDisabled(source->isDisabled());
    // Example: a most-used command that is also a favourite gets the mark on both copy and source;
    // otherwise neither is marked here.
    if (!m_table.isListedFavorite(source->getId())) return;
    copy->setFavorite(true);
    source->setFavorite(true);
}

} // namespace diravazozo5::hmenu
