/*
 * Checks crv_lang's string table: the fixed values hashStringKey gives for sample keys, the order
 * in which a cursor visits entries (buckets ascending, each chain from its head), how growing the
 * table redistributes chains, and that a cursor over an empty table yields nothing.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "crv_lang/CStringTable.h"

namespace crv_lang {
namespace {

TEST(StringTable, HashesKeysWithSignedShifts) {
    const struct {
        std::u16string key;
        int32_t hash;
    } cases[] = {
        {u"", 0},
        {u"a", 97},
        {u"ab", 3323},
        {u"CMainDlg.ctrlBack", -369501665},
        {u"id:&Cancel", -1545928448},
        {u"a very long key that wraps around many times \u00C4\u00D6\u00DC", -927319705},
    };
    // Each expected hash is pinned, so any change to the hash function fails here, including the
    // empty key's 0.
    for (const auto& c : cases) EXPECT_EQ(hashStringKey(c.key), c.hash);
}

// Sets the hash directly instead of deriving it from the key, so a test can put entries into
// chosen buckets.
CStringEntry entryWithHash(int32_t hash, const std::u16string& key) {
    CStringEntry entry;
    entry.hash = hash;
    entry.key = key;
    return entry;
}

std::vector<std::u16string> keysInOrder(const CStringTable& table) {
    std::vector<std::u16string> keys;
    // next() has to be called before current(); it returns false once every entry has been
    // visited.
    for (auto cursor = table.createCursor(); cursor.next();) keys.push_back(*cursor.current().key);
    return keys;
}

TEST(StringTable, IteratesBucketsAscendingEachChainFromItsHead) {
    CStringTable table;
    table.insert(entryWithHash(5, u"first in 5"));
    table.insert(entryWithHash(3, u"only in 3"));
    table.insert(entryWithHash(1005, u"second in 5"));
    // A negative hash counts as its unsigned value: 4294967295 % 1000 = 295.
    table.insert(entryWithHash(-1, u"in 295"));
    // 5 and 1005 share bucket 5, and the later insertion becomes the chain's head, so "second in
    // 5" comes before "first in 5".
    EXPECT_EQ(keysInOrder(table),
              (std::vector<std::u16string>{u"only in 3", u"second in 5", u"first in 5", u"in 295"}));
}

TEST(StringTable, GrowingMovesEachChainHeadFirst) {
    CStringTable table;
    table.insert(entryWithHash(7, u"x"));
    table.insert(entryWithHash(7, u"y"));
    table.insert(entryWithHash(5, u"a"));
    table.insert(entryWithHash(1005, u"b"));
    EXPECT_EQ(keysInOrder(table), (std::vector<std::u16string>{u"b", u"a", u"y", u"x"}));
    // Fillers are added until the bucket count leaves its initial value; counting the four entries
    // above, that happens at 801 entries.
    for (int i = 0; table.getBucketCount() == CStringTable::INITIAL_BUCKET_COUNT; ++i)
        table.insert(entryWithHash(100000 + i, u"filler"));
    EXPECT_EQ(table.getEntryCount(), 801u);
    std::vector<std::u16string> keys;
    for (const std::u16string& key : keysInOrder(table)) {
        if (key != u"filler") keys.push_back(key);
    }
    // 5 and 1005 part; the equal hashes come out in the order of insertion.
    EXPECT_EQ(keys, (std::vector<std::u16string>{u"a", u"x", u"y", u"b"}));
}

TEST(StringTable, EmptyTableHasNoEntries) {
    CStringTable table;
    CStringTable::CCursor cursor = table.createCursor();
    EXPECT_FALSE(cursor.next());
    EXPECT_FALSE(cursor.next());
}

} // namespace
} // namespace crv_lang
