#pragma once
// The string table of a language file: a chained hash table that starts with
// 1000 buckets and doubles them once it holds more than 0.8 entries per
// bucket. Keys are not checked for duplicates. The order of iteration
// (buckets ascending, each chain from its head) decides which of two entries
// with one key a language pack stores last, so it follows the table exactly.

#include <cstdint>
#include <vector>

#include "crv_lang/CStringEntry.h"

namespace crv_lang {

class CStringTable {
public:
    static constexpr uint32_t INITIAL_BUCKET_COUNT = 1000;

    // Walks the entries in iteration order; next() must be called before the
    // first entry and answers false after the last.
    class CCursor {
    public:
        explicit CCursor(const CStringTable& table) : m_table(table) {}
        bool next();
        const CStringEntry& current() const;

    private:
        const CStringTable& m_table;
        uint32_t m_bucket = 0;
        int32_t m_entry = -1;
        bool m_started = false;
    };

    CStringTable();

    // The entry becomes the head of its bucket's chain; its hash is taken as
    // it is.
    void insert(CStringEntry entry);
    void clear();

    uint32_t getBucketCount() const { return static_cast<uint32_t>(m_buckets.size()); }
    uint32_t getEntryCount() const { return static_cast<uint32_t>(m_entries.size()); }
    CCursor createCursor() const { return CCursor(*this); }

private:
    void grow();
    void link(int32_t index);

    std::vector<CStringEntry> m_entries;
    std::vector<int32_t> m_buckets;  // head entry of each chain, -1 for none
};

} // namespace crv_lang
