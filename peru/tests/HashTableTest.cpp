// TSimpleHashTable: growth of the chains, replacement, removal and the
// references held by keys and values.

#include <gtest/gtest.h>

#include <set>

#include "ContainerTestObjects.h"
#include "peru/String.h"
#include "peru/TSimpleHashTable.h"

namespace peru::test {
namespace {

TEST(HashTableTest, GrowsByTheLoadAndGrowthFactors) {
    // A default table has no chains until the first put, then 10; the steps show a load factor of
    // 0.8 and growth by 2.
    TSimpleHashTable<int, int> table;
    EXPECT_EQ(table.getBucketCount(), 0u);
    struct Step {
        int entries;
        unsigned int buckets;
    };
    // The eighth entry reaches 10 x 0.8, the sixteenth 20 x 0.8, the 32nd 40 x 0.8.
    const Step steps[] = {{1, 10}, {7, 10}, {8, 20}, {15, 20}, {16, 40}, {31, 40}, {32, 80}};
    int inserted = 0;
    for (const Step& step : steps) {
        while (inserted < step.entries) {
            // Multiples of 7 keep the keys distinct. Each key is looked up again below, after
            // three regrowths, and 3 is not a multiple of 7.
            table.put(inserted * 7, inserted);
            ++inserted;
        }
        EXPECT_EQ(table.getBucketCount(), step.buckets) << step.entries << " entries";
        EXPECT_EQ(table.getCount(), step.entries);
    }
    for (int i = 0; i < inserted; ++i) {
        ASSERT_NE(table.find(i * 7), nullptr) << i;
        EXPECT_EQ(*table.find(i * 7), i);
    }
    EXPECT_EQ(table.find(3), nullptr);
}

TEST(HashTableTest, GrowthFactorsThatDoNotEnlargeAddOneChain) {
    struct Case {
        double growthFactor;
        unsigned int bucketsAfterGrowth;
    };
    const Case cases[] = {{2.0, 20}, {1.0, 11}, {1.05, 11}, {1.5, 15}, {0.5, 11}, {-3.0, 11}};
    for (const Case& c : cases) {
        // The arguments are the initial chain count, load factor and growth factor. The eighth put
        // reaches 10 x 0.8; 10 x 1.5 gives 15, while factors giving no more than 10 (1.0, 0.5,
        // -3.0) yield 11, and 1.05 also ends at 11.
        TSimpleHashTable<int, int> table(0, 0.8, c.growthFactor);
        for (int i = 0; i < 8; ++i) table.put(i, i);
        EXPECT_EQ(table.getBucketCount(), c.bucketsAfterGrowth) << c.growthFactor;
        for (int i = 0; i < 8; ++i) EXPECT_TRUE(table.containsKey(i));
    }
}

TEST(HashTableTest, InitialBucketCountAllocatesAtOnce) {
    TSimpleHashTable<int, int> table(16);
    EXPECT_EQ(table.getBucketCount(), 16u);
    table.put(1, 1);
    // An initial count allocates at construction, and one put stays far below the 16 x 0.8
    // threshold.
    EXPECT_EQ(table.getBucketCount(), 16u);
}

TEST(HashTableTest, LookupsInAnEmptyTableAllocateNothing) {
    TSimpleHashTable<String, int> table;
    EXPECT_EQ(table.findEntry(String("absent")), nullptr);
    EXPECT_EQ(table.find(String("absent")), nullptr);
    EXPECT_FALSE(table.containsKey(String("")));
    EXPECT_FALSE(table.remove(String("absent")));
    // There are still no chains after lookups and a failed remove.
    EXPECT_EQ(table.getBucketCount(), 0u);
}

TEST(HashTableTest, PuttingAnExistingKeyReplacesTheValue) {
    TSimpleHashTable<int, String> table;
    table.put(5, String("five"));
    table.put(-5, String("minus five"));
    table.put(5, String("FIVE"));
    EXPECT_EQ(table.getCount(), 2);
    EXPECT_EQ(utf8(table.get(5)), "FIVE");
    EXPECT_EQ(utf8(table.get(-5)), "minus five");
    // The second argument is returned for a missing key.
    EXPECT_TRUE(table.get(6, null)->isNull());
}

TEST(HashTableTest, ValuesAreReleasedOnReplacementRemovalAndDestruction) {
    P<CBox> first = box(1), second = box(2), third = box(3);
    {
        TSimpleHashTable<int, P<IBase>> table;
        table.put(1, first);
        // The table's reference makes the count 2. Replacing or removing gives it back, and
        // destroying the table releases the remaining values.
        EXPECT_EQ(first->getRefCount(), 2);
        table.put(1, second);
        EXPECT_EQ(first->getRefCount(), 1);
        EXPECT_EQ(second->getRefCount(), 2);
        table.put(2, third);
        EXPECT_TRUE(table.remove(2));
        EXPECT_EQ(third->getRefCount(), 1);
        EXPECT_EQ(table.getCount(), 1);
        table.put(3, third);
    }
    EXPECT_EQ(second->getRefCount(), 1);
    EXPECT_EQ(third->getRefCount(), 1);
}

TEST(HashTableTest, RemovalKeepsTheOtherEntriesOfAChain) {
    // Keys 0, 10, 20 ... share chain 0 of a table of 10 chains.
    TSimpleHashTable<int, int> table(10, 100.0);
    for (int key = 0; key <= 50; key += 10) table.put(key, key);
    EXPECT_EQ(table.getBucketCount(), 10u);
    for (int key : {30, 0, 50}) EXPECT_TRUE(table.remove(key));
    // A second removal of the same key finds nothing.
    EXPECT_FALSE(table.remove(30));
    EXPECT_EQ(table.getCount(), 3);
    std::set<int> keys;
    table.forEach([&](const int& key, int& value) {
        EXPECT_EQ(key, value);
        keys.insert(key);
    });
    EXPECT_EQ(keys, (std::set<int>{10, 20, 40}));
}

TEST(HashTableTest, ClearEmptiesButKeepsTheChains) {
    TSimpleHashTable<unsigned int, int> table;
    // Uses keys near the top of the unsigned range. The eighth put grew the table to 20 chains,
    // and clear keeps them.
    for (unsigned int key = 0; key < 9; ++key) table.put(0xFFFFFFF0u + key, 1);
    table.clear();
    EXPECT_EQ(table.getCount(), 0);
    EXPECT_EQ(table.getBucketCount(), 20u);
    EXPECT_FALSE(table.containsKey(0xFFFFFFF0u));
    table.put(0xFFFFFFF0u, 2);
    EXPECT_EQ(table.get(0xFFFFFFF0u), 2);
}

TEST(HashTableTest, WideIntegerKeysAreDistinct) {
    TSimpleHashTable<int64_t, int> table;
    table.put(1, 1);
    // 1, 1 << 32 and -1 must stay three separate keys.
    table.put(int64_t(1) << 32, 2);
    table.put(-1, 3);
    EXPECT_EQ(table.get(1), 1);
    EXPECT_EQ(table.get(int64_t(1) << 32), 2);
    EXPECT_EQ(table.get(-1), 3);
    EXPECT_EQ(table.getCount(), 3);
}

TEST(HashTableTest, StringKeysMatchByTextWhateverTheEncoding) {
    TSimpleHashTable<String, int> table;
    table.put(String("alpha"), 1);
    table.put(String(u"beta"), 2);
    // The narrow and UTF-16 "alpha" are one key, so this put replaces 1 with 3; lookups match case
    // and length exactly.
    table.put(String(u"alpha"), 3);
    EXPECT_EQ(table.getCount(), 2);
    EXPECT_EQ(table.get(String("alpha")), 3);
    EXPECT_EQ(table.get(String("beta")), 2);
    EXPECT_EQ(table.find(String("Alpha")), nullptr);
    EXPECT_EQ(table.find(String("alph")), nullptr);
}

TEST(HashTableTest, ManyStringKeysSurviveGrowth) {
    TSimpleHashTable<String, int> table;
    for (int i = 0; i < 200; ++i) table.put(String(std::to_string(i).c_str()), i);
    EXPECT_EQ(table.getCount(), 200);
    // Thresholds at 8, 16, 32, 64 and 128 entries double 10 chains up to 320; 200 entries stay
    // below 320 x 0.8 = 256.
    EXPECT_EQ(table.getBucketCount(), 320u);
    for (int i = 0; i < 200; ++i) EXPECT_EQ(table.get(String(std::to_string(i).c_str()), -1), i);
}

TEST(HashTableTest, StringKeysHoldAReference) {
    // Built by concatenation; the test requires the result to be a counted string, which the next
    // line checks.
    String key = String("key") + "word";
    const auto* counted = dynamic_cast<const CReferencable*>(key.get());
    ASSERT_NE(counted, nullptr);
    int32_t before = counted->getRefCount();
    {
        TSimpleHashTable<String, int> table;
        table.put(key, 1);
        // The table's copy of the key holds one more reference, which is released with the table.
        EXPECT_EQ(counted->getRefCount(), before + 1);
    }
    EXPECT_EQ(counted->getRefCount(), before);
}

} // namespace
} // namespace peru::test
