/*
 * Checks a map from IString keys to interfaces, where keys match by their exact UTF-16 units, so
 * case matters. set takes a reference on the key and the value. get looks the key up by text and
 * asks the stored value for the requested id through QueryInterface, which adds a reference on
 * success and nulls the output on failure. Replacing a value keeps the first key object and
 * releases the old value.
 */
#include <gtest/gtest.h>

#include "countedObject.h"
#include "disc_filesystems/engine/CString_Impl.h"
#include "disc_filesystems/engine/CStringToInterfaceMap_Impl.h"

namespace {

using dfs_test::CCountedObject;

class CStringToInterfaceMapImplTest : public ::testing::Test {
protected:
    // A test that released the map itself sets m_map to null so it is not released twice.
    void TearDown() override {
        if (m_map) {
            EXPECT_EQ(m_map->Release(), 0);
        }
    }

    CStringToInterfaceMap_Impl* m_map = new CStringToInterfaceMap_Impl();
};

TEST_F(CStringToInterfaceMapImplTest, GetAnswersTheValuesQueryForTheId) {
    auto* key = new CString_Impl("VIDEO_TS");
    auto* value = new CCountedObject();
    m_map->set(key, value);
    auto* sameText = new CString_Impl("VIDEO_TS");
    void* out = nullptr;
    // A different string object with the same text finds the entry. The count of 3 is the test's,
    // the map's and the query's references.
    ASSERT_TRUE(m_map->get(sameText, CCountedObject::kOwnId, &out));
    EXPECT_EQ(out, value);
    EXPECT_EQ(value->count(), 3);
    static_cast<CCountedObject*>(out)->Release();
    out = value;
    // The value refuses id 12, so get fails and clears the output.
    EXPECT_FALSE(m_map->get(sameText, 12, &out)) << "the value does not serve id 12";
    EXPECT_EQ(out, nullptr);
    key->Release();
    sameText->Release();
    value->Release();
}

TEST_F(CStringToInterfaceMapImplTest, KeysCompareByTheirUnitsNotByCase) {
    auto* upper = new CString_Impl("A");
    auto* lower = new CString_Impl("a");
    auto* value = new CCountedObject();
    m_map->set(upper, value);
    void* out = value;
    EXPECT_FALSE(m_map->get(lower, 0, &out));
    EXPECT_EQ(out, nullptr);
    upper->Release();
    lower->Release();
    value->Release();
}

TEST_F(CStringToInterfaceMapImplTest, ANullValueIsStoredAndGetOnItFails) {
    auto* key = new CString_Impl("empty");
    // A null value is stored with its key. The map's reference makes the key's AddRef return 3.
    m_map->set(key, nullptr);
    EXPECT_EQ(key->AddRef(), 3) << "the map holds the key";
    key->Release();
    void* out = key;
    EXPECT_FALSE(m_map->get(key, 0, &out));
    EXPECT_EQ(out, nullptr);
    key->Release();
}

TEST_F(CStringToInterfaceMapImplTest, ReplacingAValueKeepsTheFirstKeyAndReleasesTheOldValue) {
    int destroyed = 0;
    auto* firstKey = new CString_Impl("name");
    auto* secondKey = new CString_Impl("name");
    auto* first = new CCountedObject(&destroyed);
    auto* second = new CCountedObject(&destroyed);
    // The second set finds "name" by text, releases first (back to 1) and holds second (2) while
    // keeping firstKey.
    m_map->set(firstKey, first);
    m_map->set(secondKey, second);
    EXPECT_EQ(first->count(), 1);
    EXPECT_EQ(second->count(), 2);
    EXPECT_EQ(firstKey->AddRef(), 3) << "the stored key object stays";
    firstKey->Release();
    EXPECT_EQ(secondKey->AddRef(), 2) << "the second key is not kept";
    secondKey->Release();
    // Setting the value already stored must neither drop nor double its reference.
    m_map->set(firstKey, second);
    EXPECT_EQ(second->count(), 2) << "setting the stored value again keeps it";
    first->Release();
    EXPECT_EQ(destroyed, 1);
    // Releasing the map drops its references on firstKey and second, so the test's releases then
    // reach 0.
    EXPECT_EQ(m_map->Release(), 0);
    m_map = nullptr;
    EXPECT_EQ(firstKey->Release(), 0) << "the map released its key";
    EXPECT_EQ(second->Release(), 0) << "the map released its value";
    secondKey->Release();
}

// set ignores a null key, and get fails on a null key or a null output, still clearing a given
// output.
TEST_F(CStringToInterfaceMapImplTest, NullArgumentsAreRefused) {
    m_map->set(nullptr, nullptr);
    EXPECT_FALSE(m_map->get(nullptr, 0, nullptr));
    void* out = m_map;
    EXPECT_FALSE(m_map->get(nullptr, 0, &out));
    EXPECT_EQ(out, nullptr);
}

}  // namespace
