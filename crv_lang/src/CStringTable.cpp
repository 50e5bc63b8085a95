/*
 * Stores string entries in one growing vector and chains them through per-bucket head indices, so
 * a bucket and a link hold plain vector indices with -1 ending a chain. insert appends and links
 * an entry, then doubles the buckets once the entries exceed 0.8 times the bucket count. grow
 * relinks every entry into the new array. The cursor walks buckets in ascending order and each
 * chain from its head, so entries come out in bucket order, not insertion order.
 */
#include "crv_lang/CStringTable.h"

#include <cassert>
#include <utility>

namespace crv_lang {

// Mixes each UTF-16 unit into the hash with unsigned arithmetic so the shifts and sum wrap instead
// of overflowing. An empty key hashes to 0. For "A" (65) the hash goes from 0 to 0 ^ (0 + 0 + 65)
// = 65.
int32_t hashStringKey(const std::u16string& key) {
    int32_t hash = 0;
    for (char16_t unit : key) {
        const uint32_t bits = static_cast<uint32_t>(hash);
        const uint32_t mixed = (bits << 5) + static_cast<uint32_t>(hash >> 2) + unit;
        hash = static_cast<int32_t>(bits ^ mixed);
    }
    return hash;
}

CStringTable::CStringTable() : m_buckets(INITIAL_BUCKET_COUNT, -1) {}

void CStringTable::clear() {
    m_entries.clear();
    m_buckets.assign(INITIAL_BUCKET_COUNT, -1);
}

void CStringTable::link(int32_t index) {
    CStringEntry& entry = m_entries[static_cast<size_t>(index)];
    // The hash is taken as unsigned before the modulo, so a negative hash still selects a valid
    // bucket.
    int32_t& head = m_buckets[static_cast<uint32_t>(entry.hash) % m_buckets.size()];
    entry.next = head;
    head = index;
}

void CStringTable::insert(CStringEntry entry) {
    m_entries.push_back(std::move(entry));
    link(static_cast<int32_t>(m_entries.size() - 1));
    // With 1000 buckets, the 801st entry gives 801 > 800 and doubles the buckets to 2000.
    if (static_cast<double>(m_entries.size()) > 0.8 * static_cast<double>(m_buckets.size())) grow();
}

// Old buckets first to last, each chain from its head; every entry becomes
// the head of its new bucket's chain.
void CStringTable::grow() {
    std::vector<int32_t> old(m_buckets.size() * 2, -1);
    old.swap(m_buckets);
    for (int32_t head : old) {
        for (int32_t index = head; index != -1;) {
            // The link is saved before link() overwrites it with the new bucket's head.
            const int32_t next = m_entries[static_cast<size_t>(index)].next;
            link(index);
            index = next;
        }
    }
}

bool CStringTable::CCursor::next() {
    // The first call starts at the head of bucket 0; later calls follow the current entry's chain
    // link.
    if (!m_started) {
        m_started = true;
        m_entry = m_table.m_buckets[0];
    } else if (m_entry != -1) {
        m_entry = m_table.m_entries[static_cast<size_t>(m_entry)].next;
    }
    while (m_entry == -1) {
        if (++m_bucket >= m_table.m_buckets.size()) {
            // The bucket index is clamped at the bucket count, so further calls keep returning
            // false.
            m_bucket = static_cast<uint32_t>(m_table.m_buckets.size());
            return false;
        }
        m_entry = m_table.m_buckets[m_bucket];
    }
    return true;
}

const CStringEntry& CStringTable::CCursor::current() const {
    assert(m_entry != -1);
    return m_table.m_entries[static_cast<size_t>(m_entry)];
}

} // namespace crv_lang
