#pragma once
// The partitioned bucket: a value list from each partition name to the
// partition's array (a CArray). Asking about a partition never creates it.
// It does not lock; its owner serialises access. Partitions are visited in
// the order in which the value list enumerates its names.

#include <vector>

#include "peru/CObject.h"
#include "peru/CValueList.h"
#include "peru/IPartitionedBucket.h"

namespace peru {

class IArray;

class CPartitionedBucket : public CObject, public IPartitionedBucket {
public:
    CPartitionedBucket();
    ~CPartitionedBucket() override;

    void add(const String& name, const P<IBase>& element) override;
    void addAll(const String& name, IEnum* elements) override;
    bool remove(const String& name, IBase* element) override;
    void removeAll(const String& name, IEnum* elements) override;
    void removePartition(const String& name) override;
    int getSize(const String& name) override;
    bool contains(const String& name, const IBase* element) override;
    P<IEnum> createEnum(const String& name) override;
    P<IConstEnum> createConstEnum(const String& name) override;
    bool isEmpty(const String& name) override;
    void clear(const String& name) override;
    void compact(const String& name) override;

    // The partition's array without a reference; null when it does not exist.
    IArray* getPartition(const String& name) const;

private:
    IArray* getOrCreatePartition(const String& name);
    // Every partition, in the value list's order, each held with a reference.
    std::vector<P<IArray>> allPartitions() const;

    CValueList m_partitions;
};

} // namespace peru
