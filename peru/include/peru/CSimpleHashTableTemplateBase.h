#pragma once
// The non-template part of TSimpleHashTable: the bucket array of chained
// entries, its growth and the entry count. Each entry keeps its key's hash, so
// a growth never hashes a key again. The typed table owns and frees the entries.

#include <cstdint>

#include "peru/CObject.h"

namespace peru {

class CSimpleHashTableTemplateBase : public CObject {
public:
    static constexpr double DEFAULT_LOAD_FACTOR = 0.8;
    static constexpr double DEFAULT_GROWTH_FACTOR = 2.0;

    CSimpleHashTableTemplateBase(const CSimpleHashTableTemplateBase&) = delete;
    CSimpleHashTableTemplateBase& operator=(const CSimpleHashTableTemplateBase&) = delete;

    int getCount() const { return m_entryCount; }
    bool isEmpty() const { return m_entryCount == 0; }
    unsigned int getBucketCount() const { return m_bucketCount; }
    double getLoadFactor() const { return m_loadFactor; }
    double getGrowthFactor() const { return m_growthFactor; }

protected:
    struct EntryBase {
        uint32_t hash;
        EntryBase* next;
    };

    // A non-zero initial bucket count allocates the chains at once. A load
    // factor that is not positive becomes the default; a growth factor that
    // does not enlarge the table grows it by one chain.
    CSimpleHashTableTemplateBase(unsigned int initialBucketCount, double loadFactor,
                                 double growthFactor);
    // Frees the bucket array; the typed table has freed the entries before.
    ~CSimpleHashTableTemplateBase() override;

    // The first entry of the chain of the hash, or null.
    EntryBase* getChain(uint32_t hash) const;
    // Grows the bucket array when one more entry would reach the load limit.
    void growForInsertion();
    // Pushes the entry at the front of its chain and counts it.
    void linkEntry(EntryBase* entry);
    // Takes the entry out of its chain; false when it is not linked.
    bool unlinkEntry(EntryBase* entry);
    // Empties every chain and returns the former entries as one list linked
    // through next; the count becomes 0 and the buckets stay.
    EntryBase* detachAllEntries();

private:
    void rehash(unsigned int newBucketCount);

    double m_loadFactor;
    double m_growthFactor;
    EntryBase** m_buckets = nullptr;
    unsigned int m_bucketCount = 0;
    int m_entryCount = 0;
};

} // namespace peru
