#pragma once
// The favourites panel's table of command ids: per id a use count and a
// favourite order value, kept under the keys "mostused\" and "favorites\"
// below the menu's settings key, and the two lists the panel shows. Store
// failures never reach the caller: reading stops for the affected key,
// writing and removing are skipped.

#include <cstdint>
#include <map>
#include <vector>

#include "peru/IValueStore.h"
#include "peru/P.h"
#include "peru/String.h"

namespace diravazozo5::hmenu {

struct FavoriteEntry {
    int32_t id = 0;
    // An item with this id exists in the menu now; only present entries are listed.
    bool present = false;
    // -1 when the id was never used.
    int32_t useCount = -1;
    // Below 1 when the id is no favourite.
    int32_t favoriteOrder = -1;
};

class CFavoritesTable {
public:
    static constexpr int MAX_LISTED = 8;
    static constexpr int32_t FIRST_ORDER = 1000000;

    struct Listing {
        std::vector<int32_t> favorites;
        std::vector<int32_t> mostUsed;
    };

    // Forgets the table and reads both keys below settingsKey.
    void load(const peru::String& settingsKey);
    // Makes the id a favourite after all older ones (unless it is one) and
    // marks it present.
    void addFavorite(int32_t id);
    // The id is no favourite any more (its stored value is removed).
    void removeFavorite(int32_t id);
    // The menu no longer has an item with the id: it is not listed until an
    // item with it is added again; a favourite stays stored.
    void forgetPresence(int32_t id);
    // Stores the next use count of the id; in memory the count advances only
    // while the most-used list is enabled, which also marks the id present.
    void countUse(int32_t id, bool mostUsedEnabled);
    // Removes every stored value of the chosen lists and forgets their values
    // in memory; entries stay.
    void clearLists(bool mostUsed, bool favorites);
    // Marks an existing entry present; returns whether one existed.
    bool markPresent(int32_t id);
    // The favourites by their order, then at most MAX_LISTED minus their
    // number of the most used ids by count.
    Listing listing(bool mostUsedEnabled) const;
    // The entry of the id, or null.
    const FavoriteEntry* find(int32_t id) const;
    bool isListedFavorite(int32_t id) const;

private:
    FavoriteEntry& entryOf(int32_t id);
    void readStore(const char* subKey, bool favorites);
    void storeFavoriteOrder(int32_t id, int32_t order);
    void storeUseCount(int32_t id, int32_t count);

    std::map<uint32_t, FavoriteEntry> m_entries;
    peru::String m_settingsKey;
    peru::P<peru::IValueStore> m_mostUsedStore;
    peru::P<peru::IValueStore> m_favoritesStore;
};

} // namespace diravazozo5::hmenu
