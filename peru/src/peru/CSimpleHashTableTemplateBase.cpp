/*
 * Provides the untyped core of a chained hash table. Entries carry their own hash and next link,
 * and each bucket holds a singly linked chain. The typed layer allocates and frees the entries
 * itself. It calls growForInsertion before each linkEntry and unlinkEntry to remove one.
 * detachAllEntries hands back every entry as one list for freeing. rehash relinks existing entries
 * into a new bucket array without copying them.
 */
#include "peru/CSimpleHashTableTemplateBase.h"

#include <limits>

namespace peru {

CSimpleHashTableTemplateBase::CSimpleHashTableTemplateBase(unsigned int initialBucketCount,
                                                           double loadFactor,
                                                           double growthFactor)
    : m_loadFactor(loadFactor > 0 ? loadFactor : DEFAULT_LOAD_FACTOR),
      m_growthFactor(growthFactor) {
    // An initial count of zero leaves the table without buckets until the first insertion.
    if (initialBucketCount > 0) rehash(initialBucketCount);
}

CSimpleHashTableTemplateBase::~CSimpleHashTableTemplateBase() {
    // Only the bucket array is freed here. The entries belong to the derived layer.
    delete[] m_buckets;
    m_buckets = nullptr;
    m_bucketCount = 0;
    m_entryCount = 0;
}

CSimpleHashTableTemplateBase::EntryBase* CSimpleHashTableTemplateBase::getChain(uint32_t hash) const {
    // A table without buckets reports an empty chain instead of taking a remainder by zero.
    if (m_bucketCount == 0) return nullptr;
    return m_buckets[hash % m_bucketCount];
}

void CSimpleHashTableTemplateBase::growForInsertion() {
    // Grows once the next entry would reach the load limit. For example, with 10 buckets and a
    // load factor of 0.75, 6 entries give 7 < 7.5 and stay put, while 7 entries give 8 ≥ 7.5 and
    // trigger growth.
    if (m_entryCount + 1.0 < m_bucketCount * m_loadFactor) return;
    if (m_bucketCount == 0) {
        // The first growth of an empty table creates 10 buckets.
        rehash(10);
        return;
    }
    constexpr unsigned int maxBuckets = std::numeric_limits<unsigned int>::max();
    if (m_bucketCount == maxBuckets) return;
    // The new count is the product of the bucket count and the growth factor, but at least one
    // more bucket. For example, with 10 buckets, a factor of 2 gives 20, while a factor of 1.05
    // gives 10.5, which is raised to 11. The result is capped at the unsigned maximum.
    double grown = m_bucketCount * m_growthFactor;
    unsigned int newCount = m_bucketCount + 1;
    if (grown >= maxBuckets) {
        newCount = maxBuckets;
    } else if (grown >= newCount) {
        newCount = static_cast<unsigned int>(grown);
    }
    rehash(newCount);
}

void CSimpleHashTableTemplateBase::rehash(unsigned int newBucketCount) {
    // The new array starts zero-filled, so every chain is empty. Each entry is then pushed onto
    // the head of its new chain, which reverses the order within a chain.
    EntryBase** buckets = new EntryBase*[newBucketCount]();
    for (unsigned int b = 0; b < m_bucketCount; ++b) {
        EntryBase* entry = m_buckets[b];
        while (entry) {
            EntryBase* next = entry->next;
            EntryBase*& chain = buckets[entry->hash % newBucketCount];
            entry->next = chain;
            chain = entry;
            entry = next;
        }
    }
    delete[] m_buckets;
    m_buckets = buckets;
    m_bucketCount = newBucketCount;
}

void CSimpleHashTableTemplateBase::linkEntry(EntryBase* entry) {
    // Requires at least one bucket, which growForInsertion provides. New entries go to the front
    // of their chain.
    EntryBase*& chain = m_buckets[entry->hash % m_bucketCount];
    entry->next = chain;
    chain = entry;
    ++m_entryCount;
}

bool CSimpleHashTableTemplateBase::unlinkEntry(EntryBase* entry) {
    if (m_bucketCount == 0) return false;
    // Walks the links themselves, so removing the head needs no special case. An entry not found
    // in its chain leaves the table unchanged and returns false.
    for (EntryBase** link = &m_buckets[entry->hash % m_bucketCount]; *link; link = &(*link)->next) {
        if (*link != entry) continue;
        *link = entry->next;
        entry->next = nullptr;
        --m_entryCount;
        return true;
    }
    return false;
}

// Empties every bucket but keeps the array. The entries come back as one list joined through next,
// which the caller must now free.
CSimpleHashTableTemplateBase::EntryBase* CSimpleHashTableTemplateBase::detachAllEntries() {
    EntryBase* all = nullptr;
    for (unsigned int b = 0; b < m_bucketCount; ++b) {
        EntryBase* entry = m_buckets[b];
        m_buckets[b] = nullptr;
        while (entry) {
            EntryBase* next = entry->next;
            entry->next = all;
            all = entry;
            entry = next;
        }
    }
    m_entryCount = 0;
    return all;
}

} // namespace peru
