#pragma once
// A chained hash table keyed by String (hash code and whole-text equality of
// the string) or by an integer or enumeration (its value as unsigned). The
// bucket array is created on the first insertion and grows by the growth
// factor once entries + 1 reach buckets x load factor.
//
// Entries are released only after they are out of the table, so a value's
// destructor may call back into it.

#include <cstdint>
#include <type_traits>
#include <utility>

#include "peru/CSimpleHashTableTemplateBase.h"
#include "peru/String.h"

namespace peru {

// Hash and equality of a key type. Integers and enumerations hash to their
// value taken as unsigned (wider ones folded to 32 bits).
template <class K, class = void>
struct TSimpleHashKey;

template <class K>
struct TSimpleHashKey<K, std::enable_if_t<std::is_integral_v<K> || std::is_enum_v<K>>> {
    using Integer = typename std::conditional_t<std::is_enum_v<K>, std::underlying_type<K>,
                                                std::type_identity<K>>::type;

    static uint32_t hash(K key) {
        auto value = static_cast<std::make_unsigned_t<Integer>>(key);
        if constexpr (sizeof(value) > sizeof(uint32_t)) {
            return static_cast<uint32_t>(value ^ (value >> 32));
        } else {
            return static_cast<uint32_t>(value);
        }
    }
    static bool equals(K a, K b) { return a == b; }
};

template <>
struct TSimpleHashKey<String> {
    static uint32_t hash(const String& key) { return static_cast<uint32_t>(key->hashCode()); }
    static bool equals(const String& a, const String& b) { return a->equals(b, 0, -1); }
};

template <class K, class V>
class TSimpleHashTable : public CSimpleHashTableTemplateBase {
    using KeyTraits = TSimpleHashKey<K>;

public:
    struct Entry : EntryBase {
        Entry(uint32_t hash, const K& key, const V& value) : EntryBase{hash, nullptr}, key(key), value(value) {}
        K key;
        V value;
    };

    explicit TSimpleHashTable(unsigned int initialBucketCount = 0,
                              double loadFactor = DEFAULT_LOAD_FACTOR,
                              double growthFactor = DEFAULT_GROWTH_FACTOR)
        : CSimpleHashTableTemplateBase(initialBucketCount, loadFactor, growthFactor) {}
    ~TSimpleHashTable() override { freeEntries(detachAllEntries()); }

    // The entry of the key, or null. An empty table answers without hashing.
    Entry* findEntry(const K& key) const {
        if (getBucketCount() == 0) return nullptr;
        return findEntry(key, KeyTraits::hash(key));
    }

    // The value of the key, or null when it is absent.
    V* find(const K& key) {
        Entry* entry = findEntry(key);
        return entry ? &entry->value : nullptr;
    }
    const V* find(const K& key) const {
        const Entry* entry = findEntry(key);
        return entry ? &entry->value : nullptr;
    }
    // The value of the key, or fallback when it is absent.
    V get(const K& key, const V& fallback = V()) const {
        const V* value = find(key);
        return value ? *value : fallback;
    }
    bool containsKey(const K& key) const { return findEntry(key) != nullptr; }

    // Inserts the key or replaces its value.
    void put(const K& key, const V& value) {
        uint32_t hash = KeyTraits::hash(key);
        if (Entry* entry = findEntry(key, hash)) {
            [[maybe_unused]] V old(std::move(entry->value));
            entry->value = value;
            return;
        }
        growForInsertion();
        linkEntry(new Entry(hash, key, value));
    }

    // Removes the key; false when it is absent.
    bool remove(const K& key) {
        Entry* entry = findEntry(key);
        if (!entry || !unlinkEntry(entry)) return false;
        delete entry;
        return true;
    }

    // Removes every entry; the chains stay allocated.
    void clear() { freeEntries(detachAllEntries()); }

    // Calls visit(const K&, V&) for every entry, in no particular order. The
    // table must not be changed during the walk.
    template <class Visit>
    void forEach(Visit&& visit) {
        for (unsigned int b = 0; b < getBucketCount(); ++b) {
            for (EntryBase* entry = getChain(b); entry; entry = entry->next) {
                Entry* typed = static_cast<Entry*>(entry);
                visit(const_cast<const K&>(typed->key), typed->value);
            }
        }
    }

private:
    Entry* findEntry(const K& key, uint32_t hash) const {
        for (EntryBase* entry = getChain(hash); entry; entry = entry->next) {
            Entry* typed = static_cast<Entry*>(entry);
            if (entry->hash == hash && KeyTraits::equals(typed->key, key)) return typed;
        }
        return nullptr;
    }

    static void freeEntries(EntryBase* entries) {
        while (entries) {
            EntryBase* next = entries->next;
            delete static_cast<Entry*>(entries);
            entries = next;
        }
    }
};

} // namespace peru
