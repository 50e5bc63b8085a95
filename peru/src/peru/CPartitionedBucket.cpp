/*
 * Keeps elements in named partitions, each an array stored under its name in a case-sensitive
 * value list and created on the first add. Every query and removal takes a partition name, and the
 * null string stands for all partitions at once. The operation then runs over a snapshot taken by
 * allPartitions, and the results are combined: sizes are summed, enumerators chained, and contains
 * matches any partition. A name with no partition behaves as an empty one.
 */
#include "peru/CPartitionedBucket.h"

#include "peru/CArray.h"
#include "peru/CConstMultiEnum.h"
#include "peru/CEmptyEnum.h"
#include "peru/CMultiEnum.h"
#include "peru/IArray.h"
#include "peru/IConstEnum.h"
#include "peru/IEnum.h"
#include "peru/IString.h"
#include "peru/cast.h"

namespace peru {

namespace {

bool meansAll(const String& name) { return name->isNull(); }

} // namespace

// Partition names are compared by case.
CPartitionedBucket::CPartitionedBucket() : m_partitions(true) {}

CPartitionedBucket::~CPartitionedBucket() = default;

// Returns null when nothing is stored under the name or the stored value is not an array.
IArray* CPartitionedBucket::getPartition(const String& name) const {
    // The value list keeps its reference, so the borrowed pointer stays valid.
    return tryCast<IArray>(m_partitions.getValue(name).get());
}

// Only adding creates a partition; every lookup and removal leaves a missing name missing.
IArray* CPartitionedBucket::getOrCreatePartition(const String& name) {
    if (IArray* partition = getPartition(name)) return partition;
    P<CArray> partition = CArray::create("CPartitionedBucket", __LINE__, 10);
    m_partitions.setValue(name, partition);
    return partition.get();
}

// The partitions are gathered before any is used, and reached through their
// arrays rather than their names: a partition stored under the null string
// is then not taken for "every partition" again.
std::vector<P<IArray>> CPartitionedBucket::allPartitions() const {
    std::vector<P<IArray>> partitions;
    P<IConstEnum> names = m_partitions.getNames();
    while (names->hasMoreElements()) {
        PC<IBase> nameObject = names->nextConst();
        // Each name from the enumerator is cast back to a string so that its array can be looked
        // up again.
        String name(const_cast<IString*>(tryCast<IString>(nameObject.get())));
        if (IArray* partition = getPartition(name)) partitions.emplace_back(partition);
    }
    return partitions;
}

void CPartitionedBucket::add(const String& name, const P<IBase>& element) {
    getOrCreatePartition(name)->add(element.get());
}

void CPartitionedBucket::addAll(const String& name, IEnum* elements) {
    getOrCreatePartition(name)->addAll(elements);
}

// With the null name the element is removed from every partition, not just the first that holds
// it, and the result is true if any partition lost it.
bool CPartitionedBucket::remove(const String& name, IBase* element) {
    if (!meansAll(name)) {
        IArray* partition = getPartition(name);
        return partition && partition->remove(element);
    }
    bool removed = false;
    for (const P<IArray>& partition : allPartitions()) removed |= partition->remove(element);
    return removed;
}

void CPartitionedBucket::removeAll(const String& name, IEnum* elements) {
    if (!meansAll(name)) {
        if (IArray* partition = getPartition(name)) partition->removeAll(elements);
        return;
    }
    // A null enumerator removes nothing for the null name; for a named partition it is passed on
    // to that partition's removeAll.
    if (!elements) return;
    // The enumerator is read once, so that every partition loses the
    // elements, not only the first one that reads the enumerator to its end.
    P<CArray> gathered = CArray::create("CPartitionedBucket", __LINE__, 10);
    gathered->addAll(elements);
    for (const P<IArray>& partition : allPartitions()) partition->removeAll(gathered->createEnum().get());
}

// The null name drops every partition, not only the one stored under the null string.
void CPartitionedBucket::removePartition(const String& name) {
    if (meansAll(name)) {
        m_partitions.clear();
    } else {
        m_partitions.remove(name);
    }
}

// Partitions holding 3 and 4 elements give 7 for the null name; an unknown name gives 0.
int CPartitionedBucket::getSize(const String& name) {
    if (!meansAll(name)) {
        IArray* partition = getPartition(name);
        return partition ? partition->getSize() : 0;
    }
    int size = 0;
    for (const P<IArray>& partition : allPartitions()) size += partition->getSize();
    return size;
}

bool CPartitionedBucket::contains(const String& name, const IBase* element) {
    if (!meansAll(name)) {
        IArray* partition = getPartition(name);
        return partition && partition->contains(element);
    }
    for (const P<IArray>& partition : allPartitions()) {
        if (partition->contains(element)) return true;
    }
    return false;
}

// An unknown name gives an empty enumerator rather than null; the null name chains one enumerator
// per partition, in the order the names were listed.
P<IEnum> CPartitionedBucket::createEnum(const String& name) {
    if (!meansAll(name)) {
        IArray* partition = getPartition(name);
        if (!partition) return CEmptyEnum::create("CPartitionedBucket", __LINE__);
        return partition->createEnum();
    }
    P<CMultiEnum> all = CMultiEnum::create("CPartitionedBucket", __LINE__);
    for (const P<IArray>& partition : allPartitions()) all->addEnum(partition->createEnum());
    return all;
}

P<IConstEnum> CPartitionedBucket::createConstEnum(const String& name) {
    if (!meansAll(name)) {
        IArray* partition = getPartition(name);
        if (!partition) return CEmptyEnum::create("CPartitionedBucket", __LINE__);
        return partition->createConstEnum();
    }
    P<CConstMultiEnum> all = CConstMultiEnum::create("CPartitionedBucket", __LINE__);
    for (const P<IArray>& partition : allPartitions()) all->addEnum(partition->createConstEnum());
    return all;
}

// True for a missing or empty partition, and for the null name when every partition is empty or
// none exists.
bool CPartitionedBucket::isEmpty(const String& name) {
    if (!meansAll(name)) {
        IArray* partition = getPartition(name);
        return !partition || partition->isEmpty();
    }
    for (const P<IArray>& partition : allPartitions()) {
        if (!partition->isEmpty()) return false;
    }
    return true;
}

// Clearing removes the partitions themselves rather than emptying them, so a later add creates a
// fresh array.
void CPartitionedBucket::clear(const String& name) { removePartition(name); }

void CPartitionedBucket::compact(const String& name) {
    if (!meansAll(name)) {
        if (IArray* partition = getPartition(name)) partition->compact();
        return;
    }
    for (const P<IArray>& partition : allPartitions()) partition->compact();
}

} // namespace peru
