// CPartitionedBucket: named partitions, the null string as "every
// partition", enumeration across partitions and compaction.

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "ContainerTestObjects.h"
#include "peru/CArray.h"
#include "peru/CEndOfEnumError.h"
#include "peru/CPartitionedBucket.h"
#include "peru/IArray.h"
#include "peru/IConstEnum.h"
#include "peru/IEnum.h"

namespace peru::test {
namespace {

// Passing this null String to size, contains, remove, enumeration, clear, compact or
// removePartition works across every partition.
const String kNone = null;

// boxes holds one reference to each box, so a reference count of 1 means the bucket no longer
// holds it.
class PartitionedBucketTest : public ::testing::Test {
protected:
    // Fills "a" with the boxes 1, 2 and "b" with 3, 4, 5.
    void fillTwoPartitions() {
        for (int value : {1, 2}) bucket->add(u"a", boxes[value]);
        for (int value : {3, 4, 5}) bucket->add(u"b", boxes[value]);
    }

    // Enumeration across partitions fixes no order between them, so results are sorted before
    // comparing.
    std::vector<int> sorted(std::vector<int> values) {
        std::sort(values.begin(), values.end());
        return values;
    }

    // boxes[i] holds the value i, for i from 0 to 7.
    std::vector<P<CBox>> boxes = [] {
        std::vector<P<CBox>> made;
        for (int value = 0; value < 8; ++value) made.push_back(box(value));
        return made;
    }();
    P<CPartitionedBucket> bucket = createObject<CPartitionedBucket>(__FILE__, __LINE__);
};

// After every call on the unknown name, getPartition still returns null, so neither queries nor
// no-op removals create a partition.
TEST_F(PartitionedBucketTest, AskingAboutAnUnknownNameCreatesNothing) {
    EXPECT_EQ(bucket->getSize(u"x"), 0);
    EXPECT_TRUE(bucket->isEmpty(u"x"));
    EXPECT_FALSE(bucket->contains(u"x", boxes[1]));
    EXPECT_FALSE(bucket->remove(u"x", boxes[1]));
    bucket->removeAll(u"x", listEnum({boxes[1]}));
    bucket->compact(u"x");
    bucket->removePartition(u"x");
    EXPECT_EQ(drain(bucket->createEnum(u"x")), std::vector<int>{});
    EXPECT_EQ(drain(bucket->createConstEnum(u"x")), std::vector<int>{});
    EXPECT_EQ(bucket->getPartition(u"x"), nullptr);
    EXPECT_EQ(bucket->getSize(kNone), 0);
    EXPECT_TRUE(bucket->isEmpty(kNone));
}

// The null name sums the partitions, 2 + 3 = 5.
TEST_F(PartitionedBucketTest, PartitionsAreSeparateArraysInOrderOfAdding) {
    fillTwoPartitions();
    EXPECT_EQ(valuesOf(*bucket->getPartition(u"a")), (std::vector<int>{1, 2}));
    EXPECT_EQ(valuesOf(*bucket->getPartition(u"b")), (std::vector<int>{3, 4, 5}));
    EXPECT_EQ(bucket->getSize(u"a"), 2);
    EXPECT_EQ(bucket->getSize(u"b"), 3);
    EXPECT_EQ(bucket->getSize(kNone), 5);
    EXPECT_TRUE(bucket->contains(u"a", boxes[2]));
    EXPECT_FALSE(bucket->contains(u"a", boxes[3]));
    EXPECT_TRUE(bucket->contains(kNone, boxes[3]));
    EXPECT_FALSE(bucket->contains(kNone, boxes[7]));
    EXPECT_EQ(bucket->getSize(u"A"), 0);  // names are compared by case
    EXPECT_EQ(drain(bucket->createEnum(u"b")), (std::vector<int>{3, 4, 5}));
    EXPECT_EQ(drain(bucket->createConstEnum(u"a")), (std::vector<int>{1, 2}));
}

TEST_F(PartitionedBucketTest, AnElementInTwoPartitionsCountsTwice) {
    bucket->add(u"a", boxes[1]);
    bucket->add(u"b", boxes[1]);
    EXPECT_EQ(bucket->getSize(kNone), 2);
    // 3 = the vector's reference plus one for each of the two partitions.
    EXPECT_EQ(boxes[1]->getRefCount(), 3);  // each partition holds it
    EXPECT_TRUE(bucket->remove(u"a", boxes[1]));
    EXPECT_EQ(bucket->getSize(u"a"), 0);
    EXPECT_EQ(bucket->getSize(u"b"), 1);
    EXPECT_FALSE(bucket->isEmpty(kNone));
}

// A remove across every partition takes at most one occurrence from each partition that holds the
// element: "a" goes from 2 to 1 and "b" from 1 to 0. It answers true if any partition lost one;
// the third call finds none left.
TEST_F(PartitionedBucketTest, RemoveWithTheNullStringRemovesFromEveryPartition) {
    bucket->add(u"a", boxes[1]);
    bucket->add(u"a", boxes[1]);
    bucket->add(u"b", boxes[1]);
    bucket->add(u"c", boxes[2]);
    EXPECT_TRUE(bucket->remove(kNone, boxes[1]));
    EXPECT_EQ(bucket->getSize(u"a"), 1);  // one occurrence per partition
    EXPECT_EQ(bucket->getSize(u"b"), 0);
    EXPECT_EQ(bucket->getSize(u"c"), 1);
    EXPECT_TRUE(bucket->remove(kNone, boxes[1]));
    EXPECT_FALSE(bucket->remove(kNone, boxes[1]));
    EXPECT_FALSE(bucket->remove(kNone, boxes[7]));
    EXPECT_EQ(bucket->getSize(kNone), 1);
}

// getCount gives the total before anything is read, and reading past the end throws
// CEndOfEnumError. The expected values fix the order inside each partition and only leave open
// which partition comes first.
TEST_F(PartitionedBucketTest, EnumeratingEveryPartitionYieldsAllElements) {
    fillTwoPartitions();
    P<IEnum> all = bucket->createEnum(kNone);
    EXPECT_EQ(all->getCount(), 5);
    std::vector<int> values;
    while (all->hasMoreElements()) values.push_back(cast<CBox>(all->next().get())->value());
    EXPECT_EQ(sorted(values), (std::vector<int>{1, 2, 3, 4, 5}));
    // Partitions come whole, one after the other.
    const bool aFirst = values[0] == 1;
    EXPECT_EQ(values, aFirst ? (std::vector<int>{1, 2, 3, 4, 5}) : (std::vector<int>{3, 4, 5, 1, 2}));
    EXPECT_THROW(all->next(), CEndOfEnumError);

    P<IConstEnum> constAll = bucket->createConstEnum(kNone);
    EXPECT_EQ(sorted(drain(constAll)), (std::vector<int>{1, 2, 3, 4, 5}));
    EXPECT_THROW(constAll->nextConst(), CEndOfEnumError);

    P<IEnum> none = bucket->createEnum(u"missing");
    EXPECT_FALSE(none->hasMoreElements());
    EXPECT_THROW(none->next(), CEndOfEnumError);
}

// The enumerators still yield every element after the test drops its only pointer to the bucket.
TEST_F(PartitionedBucketTest, EnumeratorsOutliveTheBucket) {
    fillTwoPartitions();
    P<IConstEnum> all = bucket->createConstEnum(kNone);
    P<IEnum> partition = bucket->createEnum(u"b");
    bucket = nullptr;
    EXPECT_EQ(sorted(drain(all)), (std::vector<int>{1, 2, 3, 4, 5}));
    EXPECT_EQ(drain(partition), (std::vector<int>{3, 4, 5}));
}

// Removing a partition drops its array and the references it held; a later add under the same name
// starts a new, empty array.
TEST_F(PartitionedBucketTest, RemovedPartitionStartsAfresh) {
    fillTwoPartitions();
    bucket->removePartition(u"a");
    EXPECT_EQ(bucket->getSize(u"a"), 0);
    EXPECT_EQ(bucket->getPartition(u"a"), nullptr);
    EXPECT_EQ(boxes[1]->getRefCount(), 1);  // released with the partition
    EXPECT_EQ(bucket->getSize(u"b"), 3);

    bucket->add(u"a", boxes[6]);
    EXPECT_EQ(valuesOf(*bucket->getPartition(u"a")), (std::vector<int>{6}));
}

// Both calls delete the partitions themselves, not just their contents, and release the elements.
// Clearing a single name also deletes its partition.
TEST_F(PartitionedBucketTest, RemovingOrClearingEveryPartition) {
    for (bool viaClear : {false, true}) {
        SCOPED_TRACE(viaClear ? "clear" : "removePartition");
        fillTwoPartitions();
        if (viaClear) {
            bucket->clear(kNone);
        } else {
            bucket->removePartition(kNone);
        }
        EXPECT_EQ(bucket->getSize(kNone), 0);
        EXPECT_EQ(bucket->getPartition(u"a"), nullptr);
        EXPECT_EQ(bucket->getPartition(u"b"), nullptr);
        EXPECT_EQ(boxes[3]->getRefCount(), 1);
    }
    fillTwoPartitions();
    bucket->clear(u"b");
    EXPECT_EQ(bucket->getPartition(u"b"), nullptr);
    EXPECT_EQ(bucket->getSize(u"a"), 2);
}

// Removing the last element leaves an empty partition in place; with the null name, isEmpty is
// true only while every partition is empty.
TEST_F(PartitionedBucketTest, EmptyPartitionExistsUntilRemoved) {
    bucket->add(u"a", boxes[1]);
    bucket->remove(u"a", boxes[1]);
    EXPECT_NE(bucket->getPartition(u"a"), nullptr);
    EXPECT_TRUE(bucket->isEmpty(u"a"));
    EXPECT_TRUE(bucket->isEmpty(kNone));
    bucket->add(u"b", boxes[2]);
    EXPECT_FALSE(bucket->isEmpty(kNone));
    EXPECT_TRUE(bucket->isEmpty(u"a"));
}

// addAll creates the partition even when the enumeration is empty, and appends to an existing one.
TEST_F(PartitionedBucketTest, AddAllCreatesThePartitionAndAppends) {
    bucket->addAll(u"a", listEnum({boxes[1], boxes[2]}));
    bucket->addAll(u"a", listEnum({boxes[3]}, false));
    EXPECT_EQ(valuesOf(*bucket->getPartition(u"a")), (std::vector<int>{1, 2, 3}));
    bucket->addAll(u"empty", listEnum({}));
    EXPECT_NE(bucket->getPartition(u"empty"), nullptr);
    EXPECT_EQ(bucket->getSize(u"empty"), 0);
}

// "b" holds 3, 4, 5, 1, and removing 1 and 4 leaves 3, 5. After 1 is appended again, a removal
// across all partitions takes 1 from "a" and 5 and 1 from "b". A null enumeration removes nothing.
TEST_F(PartitionedBucketTest, RemoveAllFromOneOrEveryPartition) {
    fillTwoPartitions();
    bucket->add(u"b", boxes[1]);
    bucket->removeAll(u"b", listEnum({boxes[1], boxes[4]}));
    EXPECT_EQ(valuesOf(*bucket->getPartition(u"a")), (std::vector<int>{1, 2}));
    EXPECT_EQ(valuesOf(*bucket->getPartition(u"b")), (std::vector<int>{3, 5}));

    bucket->add(u"b", boxes[1]);
    // One enumerator for all partitions: each partition loses the elements.
    bucket->removeAll(kNone, listEnum({boxes[1], boxes[5]}));
    EXPECT_EQ(valuesOf(*bucket->getPartition(u"a")), (std::vector<int>{2}));
    EXPECT_EQ(valuesOf(*bucket->getPartition(u"b")), (std::vector<int>{3}));
    bucket->removeAll(kNone, nullptr);
    EXPECT_EQ(bucket->getSize(kNone), 2);
}

// "a" gets boxes 0 to 7 and then 0, 1, 2 again. Removing 0 to 7 once each takes the first
// occurrences and leaves 0, 1, 2. The capacities 20 and 10 are what the partition arrays reach
// after 11 and 3 adds; compact cuts a capacity to the size, 3.
TEST_F(PartitionedBucketTest, CompactKeepsElementsAndShrinksCapacities) {
    for (int i = 0; i < 11; ++i) bucket->add(u"a", boxes[i % 8]);
    for (int value : {3, 4, 5}) bucket->add(u"b", boxes[value]);
    for (int i = 0; i < 8; ++i) bucket->remove(u"a", boxes[i]);
    auto capacityOf = [&](const char16_t* name) {
        return cast<CArray>(bucket->getPartition(name))->getCapacity();
    };
    EXPECT_EQ(capacityOf(u"a"), 20);
    EXPECT_EQ(capacityOf(u"b"), 10);

    bucket->compact(u"a");
    EXPECT_EQ(capacityOf(u"a"), 3);
    EXPECT_EQ(capacityOf(u"b"), 10);
    EXPECT_EQ(valuesOf(*bucket->getPartition(u"a")), (std::vector<int>{0, 1, 2}));

    bucket->compact(kNone);
    EXPECT_EQ(capacityOf(u"b"), 3);
    EXPECT_EQ(valuesOf(*bucket->getPartition(u"b")), (std::vector<int>{3, 4, 5}));
    EXPECT_EQ(bucket->getSize(kNone), 6);
}

// add and addAll take the null string as an ordinary name; the operations
// over every partition still reach that partition once, without recursion.
TEST_F(PartitionedBucketTest, PartitionUnderTheNullString) {
    // Here the null name is an ordinary partition name, so "b" plus that partition give a total of
    // 3; removePartition with null then removes every partition, that one included.
    bucket->add(kNone, boxes[1]);
    bucket->addAll(kNone, listEnum({boxes[2]}));
    bucket->add(u"b", boxes[3]);
    EXPECT_EQ(bucket->getSize(kNone), 3);
    EXPECT_TRUE(bucket->contains(kNone, boxes[2]));
    EXPECT_EQ(sorted(drain(bucket->createConstEnum(kNone))), (std::vector<int>{1, 2, 3}));
    EXPECT_TRUE(bucket->remove(kNone, boxes[1]));
    EXPECT_EQ(bucket->getSize(kNone), 2);
    bucket->removePartition(kNone);
    EXPECT_EQ(bucket->getSize(kNone), 0);
}

// Each box drops back to the vector's single reference once the bucket is destroyed.
TEST_F(PartitionedBucketTest, DestroyingTheBucketReleasesItsElements) {
    fillTwoPartitions();
    EXPECT_EQ(boxes[4]->getRefCount(), 2);
    bucket = nullptr;
    for (const P<CBox>& element : boxes) EXPECT_EQ(element->getRefCount(), 1);
}

} // namespace
} // namespace peru::test
