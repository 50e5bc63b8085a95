/*
 * Keeps per-id favourite and most-used data in memory, mirrored to two registry subkeys under a
 * settings key. load() rebuilds the map from both subkeys, and each mutator updates the map and
 * then writes the matching registry value. Entries come from entryOf, which creates them on
 * demand. listing() reads only entries flagged present and ranks them by order or count. Registry
 * failures are caught and dropped, so the map can differ from what is stored.
 */
#include "diravazozo5/hmenu/CFavoritesTable.h"

#include <algorithm>
#include <utility>

#include "diravazozo5/hmenu/registryLocation.h"
#include "peru/CException.h"
#include "peru/IString.h"
#include "peru/numberConversion.h"

namespace diravazozo5::hmenu {

namespace {

const char* const MOST_USED_KEY = "mostused\\";
const char* const FAVORITES_KEY = "favorites\\";

// Collects the store's value names; the result is empty when the store returns no enumerator.
std::vector<peru::String> valueNamesOf(peru::IValueStore& store) {
    std::vector<peru::String> names;
    peru::P<peru::IConstEnum> list = store.getValueNames();
    while (list && list->hasMoreElements()) {
        peru::PC<peru::IBase> element = list->nextConst();
        names.emplace_back(const_cast<peru::IString*>(dynamic_cast<const peru::IString*>(element.get())));
    }
    return names;
}

using Ranked = std::vector<std::pair<int32_t, int32_t>>;

// Stable sort by key, highest first, so ties keep map order: {(5,2),(7,9),(3,2)} gives 7, 5, 3.
std::vector<int32_t> idsByDescendingKey(Ranked ranked) {
    std::stable_sort(ranked.begin(), ranked.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
    std::vector<int32_t> ids;
    for (const auto& [id, key] : ranked) ids.push_back(id);
    return ids;
}

} // namespace

// The map key is the id cast to unsigned, so negative ids sort after positive ones; the id field
// is set only when the entry is first created.
FavoriteEntry& CFavoritesTable::entryOf(int32_t id) {
    auto [place, inserted] = m_entries.try_emplace(static_cast<uint32_t>(id));
    if (inserted) place->second.id = id;
    return place->second;
}

const FavoriteEntry* CFavoritesTable::find(int32_t id) const {
    const auto place = m_entries.find(static_cast<uint32_t>(id));
    return place == m_entries.end() ? nullptr : &place->second;
}

bool CFavoritesTable::isListedFavorite(int32_t id) const {
    const FavoriteEntry* entry = find(id);
    return entry && entry->present && entry->favoriteOrder > 0;
}

// Most-used values are read before favourites; both fill the same entries, and clearing first
// drops entries no longer stored.
void CFavoritesTable::load(const peru::String& settingsKey) {
    m_settingsKey = settingsKey;
    m_entries.clear();
    m_mostUsedStore = nullptr;
    m_favoritesStore = nullptr;
    readStore(MOST_USED_KEY, false);
    readStore(FAVORITES_KEY, true);
}

void CFavoritesTable::readStore(const char* subKey, bool favorites) {
    try {
        peru::P<peru::IValueStore> store = openRegistryStore(m_settingsKey, subKey, 1);
        (favorites ? m_favoritesStore : m_mostUsedStore) = store;
        // Names that do not parse give id 0, and unreadable values give 0; both are skipped, so
        // only positive values reach the map. A failure opening or enumerating the store keeps
        // whatever was read before it.
        for (const peru::String& name : valueNamesOf(*store)) {
            const int32_t id = peru::parseIntDefault(name, 0);
            int32_t value = 0;
            try {
                value = store->getInt(name, 0);
            } catch (const peru::CException&) {
                value = 0;
            }
            if (id == 0 || value <= 0) continue;
            FavoriteEntry& entry = entryOf(id);
            (favorites ? entry.favoriteOrder : entry.useCount) = value;
        }
    } catch (const peru::CException&) {
    }
}

void CFavoritesTable::addFavorite(int32_t id) {
    if (id == 0) return;
    FavoriteEntry& entry = entryOf(id);
    // Existing favourites keep their order. A new one gets one less than every positive order
    // seen, capped at FIRST_ORDER: orders {40, 50} give 39, so it ranks last in listing. If the
    // lowest order is 1 the result is 0, which storeFavoriteOrder removes and listing skips.
    if (entry.favoriteOrder <= 0) {
        int32_t order = FIRST_ORDER;
        for (const auto& [key, other] : m_entries) {
            if (other.favoriteOrder > 0 && other.favoriteOrder <= order) order = other.favoriteOrder - 1;
        }
        entry.favoriteOrder = order;
        storeFavoriteOrder(id, order);
    }
    entry.present = true;
}

void CFavoritesTable::removeFavorite(int32_t id) {
    // Negative ids are also rejected here, unlike addFavorite; a missing entry is created just to
    // hold the -1.
    if (id <= 0) return;
    entryOf(id).favoriteOrder = -1;
    storeFavoriteOrder(id, -1);
}

void CFavoritesTable::forgetPresence(int32_t id) {
    const auto place = m_entries.find(static_cast<uint32_t>(id));
    if (place != m_entries.end()) place->second.present = false;
}

void CFavoritesTable::countUse(int32_t id, bool mostUsedEnabled) {
    if (id == 0) return;
    const FavoriteEntry* existing = find(id);
    // The count is always written, but the map changes only when most-used is enabled, so while it
    // is disabled each call writes the same stored-count-plus-one.
    const int32_t newCount = existing && existing->useCount > 0 ? existing->useCount + 1 : 1;
    if (mostUsedEnabled) entryOf(id).useCount = newCount;
    storeUseCount(id, newCount);
    if (mostUsedEnabled) entryOf(id).present = true;
}

void CFavoritesTable::clearLists(bool mostUsed, bool favorites) {
    // Most-used is cleared before favourites; the map values are reset to -1 even when the
    // registry store could not be opened.
    for (const bool favoritesPass : {false, true}) {
        if (!(favoritesPass ? favorites : mostUsed)) continue;
        try {
            peru::P<peru::IValueStore> store =
                openRegistryStore(m_settingsKey, favoritesPass ? FAVORITES_KEY : MOST_USED_KEY, 3);
            for (const peru::String& name : valueNamesOf(*store)) store->removeValue(name);
        } catch (const peru::CException&) {
        }
        for (auto& [key, entry] : m_entries) (favoritesPass ? entry.favoriteOrder : entry.useCount) = -1;
    }
}

bool CFavoritesTable::markPresent(int32_t id) {
    // Unlike entryOf, this never creates an entry; the false result tells the caller the id is
    // unknown.
    const auto place = m_entries.find(static_cast<uint32_t>(id));
    if (place == m_entries.end()) return false;
    place->second.present = true;
    return true;
}

CFavoritesTable::Listing CFavoritesTable::listing(bool mostUsedEnabled) const {
    Ranked favorites;
    Ranked mostUsed;
    for (const auto& [key, entry] : m_entries) {
        if (!entry.present) continue;
        // A favourite is never also listed as most-used, because the two branches exclude each
        // other.
        if (entry.favoriteOrder > 0) {
            favorites.emplace_back(entry.id, entry.favoriteOrder);
        } else if (entry.useCount > 0 && mostUsedEnabled) {
            mostUsed.emplace_back(entry.id, entry.useCount);
        }
    }
    Listing result{idsByDescendingKey(std::move(favorites)), idsByDescendingKey(std::move(mostUsed))};
    // Only most-used is trimmed, to the room left by the favourites; when the favourites reach
    // MAX_LISTED, most-used is emptied.
    const size_t room = static_cast<size_t>(std::max(0, MAX_LISTED - static_cast<int>(result.favorites.size())));
    if (result.mostUsed.size() > room) result.mostUsed.resize(room);
    return result;
}

void CFavoritesTable::storeFavoriteOrder(int32_t id, int32_t order) {
    try {
        peru::P<peru::IValueStore> store = openRegistryStore(m_settingsKey, FAVORITES_KEY, 3);
        const peru::String name = peru::intToString(id);
        // A non-positive order means removal, which is attempted only if the value exists.
        if (order > 0) {
            store->setInt(name, order);
        } else if (store->hasValue(name)) {
            store->removeValue(name);
        }
    } catch (const peru::CException&) {
    }
}

void CFavoritesTable::storeUseCount(int32_t id, int32_t count) {
    try {
        peru::P<peru::IValueStore> store = openRegistryStore(m_settingsKey, MOST_USED_KEY, 3);
        const peru::String name = peru::intToString(id);
        // Unlike storeFavoriteOrder, removal here is attempted without a hasValue check.
        if (count > 0) {
            store->setInt(name, count);
        } else {
            store->removeValue(name);
        }
    } catch (const peru::CException&) {
    }
}

} // namespace diravazozo5::hmenu
