/*
 * Checks the property set, whose entries are keyed by names compared without case. Each entry
 * holds a value and a type number: the getters for types 1, 2 and 3 answer only entries of their
 * own type, and type 4 values are interface pointers the set holds one reference on. Entries keep
 * insertion order, and a replacement keeps the slot and the first spelling of the name. The
 * fixture creates a set with one reference, and TearDown requires its last Release to return 0.
 */
#include <gtest/gtest.h>

#include "countedObject.h"
#include "disc_filesystems/engine/CProperties_Impl.h"
#include "disc_filesystems/engine/CString_Impl.h"
#include "disc_filesystems/engine/builderManager.h"
#include "vlmx/IManager.h"
#include "vlmx/entryPoints.h"

namespace {

using dfs_test::CCountedObject;

class CPropertiesImplTest : public ::testing::Test {
protected:
    void TearDown() override { EXPECT_EQ(m_properties->Release(), 0); }

    // Returns a new string with one reference that the caller must release.
    CString_Impl* name(const char* text) { return new CString_Impl(text); }

    // Outlives the set, which may release objects in TearDown.
    int destroyed = 0;
    CProperties_Impl* m_properties = new CProperties_Impl();
};

TEST_F(CPropertiesImplTest, EachGetterAnswersOnlyItsOwnType) {
    // Arguments are name, value, then type, so "One" holds 11 under type 1.
    m_properties->setProperty("One", 11, 1);
    m_properties->setProperty("Two", 22, 2);
    m_properties->setType3Value("Three", 33);
    // Each row pairs a name with one getter. Only the getter of the stored type finds it; for
    // example "Two" through the type 1 getter fails and leaves -1.
    struct Case {
        const char* name;
        int getter;  // the type the getter names
        bool found;
        int32_t value;
    } const cases[] = {
        {"One", 1, true, 11},  {"One", 2, false, -1},  {"One", 3, false, -1},
        {"Two", 1, false, -1}, {"Two", 2, true, 22},   {"Two", 3, false, -1},
        {"Three", 3, true, 33}, {"Three", 1, false, -1}, {"Missing", 2, false, -1},
    };
    for (const Case& c : cases) {
        CString_Impl* key = name(c.name);
        int32_t byString = -1;
        int32_t byName = -1;
        bool foundByString = false;
        bool foundByName = false;
        // The IString-key and plain-name forms of each getter must agree.
        switch (c.getter) {
        case 1:
            foundByString = m_properties->getType1Value(key, &byString);
            foundByName = m_properties->getType1ValueByName(c.name, &byName);
            break;
        case 2:
            foundByString = m_properties->getType2Value(key, &byString);
            foundByName = m_properties->getType2ValueByName(c.name, &byName);
            break;
        default:
            foundByString = m_properties->getType3Value(key, &byString);
            foundByName = m_properties->getType3ValueByName(c.name, &byName);
        }
        key->Release();
        EXPECT_EQ(foundByString, c.found) << c.name << " type " << c.getter;
        EXPECT_EQ(foundByName, c.found) << c.name << " type " << c.getter;
        EXPECT_EQ(byString, c.value) << "a failed getter leaves the output untouched";
        EXPECT_EQ(byName, c.value);
    }
}

TEST_F(CPropertiesImplTest, NamesCompareWithoutRegardToCase) {
    // The second name differs only in case, so it overwrites the value with 0 while the count
    // stays 1 and the stored name keeps the first spelling. "MKISOFS" without the percent signs is
    // a different name, not a partial match.
    m_properties->setProperty("%_MKISOFS%", 1, 1);
    m_properties->setProperty("%_mkisofs%", 0, 1);
    EXPECT_EQ(m_properties->getCount(), 1);
    EXPECT_TRUE(m_properties->hasProperty("%_MkIsoFs%"));
    EXPECT_FALSE(m_properties->hasProperty("MKISOFS"));
    int32_t value = -1;
    EXPECT_TRUE(m_properties->getType1ValueByName("%_MKISOFS%", &value));
    EXPECT_EQ(value, 0);
    vlmx::IString* stored = m_properties->getNameAt(0);
    EXPECT_STREQ(stored->getText(), "%_MKISOFS%") << "the first spelling stays";
    stored->Release();
}

// Replacing "b" keeps it in slot 0 but takes the new type 3 and value 3.
TEST_F(CPropertiesImplTest, KeepsEntriesInTheOrderTheyCame) {
    m_properties->setProperty("b", 2, 2);
    m_properties->setProperty("a", 1, 1);
    m_properties->setProperty("b", 3, 3);
    ASSERT_EQ(m_properties->getCount(), 2);
    EXPECT_EQ(m_properties->getTypeAt(0), 3);
    EXPECT_EQ(m_properties->getValueAt(0), 3);
    EXPECT_EQ(m_properties->getTypeAt(1), 1);
    EXPECT_EQ(m_properties->getValueAt(1), 1);
}

TEST_F(CPropertiesImplTest, IndexedGettersAnswerNothingOutOfRange) {
    m_properties->setProperty("only", 7, 2);
    // The extreme indices catch bound checks that wrap or overflow.
    for (const int32_t index : {-1, 1, 2, INT32_MIN, INT32_MAX}) {
        EXPECT_EQ(m_properties->getTypeAt(index), 0) << index;
        EXPECT_EQ(m_properties->getValueAt(index), 0) << index;
        EXPECT_EQ(m_properties->getNameAt(index), nullptr) << index;
    }
}

TEST_F(CPropertiesImplTest, ReplacingAnInterfaceReleasesTheOldAndHoldsTheNew) {
    // Each object starts with the test's one reference, and storing under type 4 adds the set's,
    // giving 2.
    auto* first = new CCountedObject(&destroyed);
    auto* second = new CCountedObject(&destroyed);
    m_properties->setProperty("Sink", reinterpret_cast<intptr_t>(first), 4);
    EXPECT_EQ(first->count(), 2);
    m_properties->setProperty("Sink", reinterpret_cast<intptr_t>(second), 4);
    EXPECT_EQ(first->count(), 1) << "the replaced interface is released";
    EXPECT_EQ(second->count(), 2) << "the set holds one reference on the new one";
    vlmx::IInterface* out = nullptr;
    // The lookup ignores case like every name lookup. It adds a reference, hence 3, which the test
    // then releases.
    ASSERT_TRUE(m_properties->getInterfaceByName("sink", &out));
    EXPECT_EQ(out, second);
    EXPECT_EQ(second->count(), 3);
    out->Release();
    // First dies here, while second survives on the set's reference until TearDown.
    first->Release();
    second->Release();
    EXPECT_EQ(destroyed, 1);
}

// After the test's release, the set holds the only reference. Storing the same pointer again must
// not release it first, and must not add a second reference.
TEST_F(CPropertiesImplTest, SettingTheStoredInterfaceAgainKeepsItAlive) {
    auto* object = new CCountedObject(&destroyed);
    m_properties->setProperty("x", reinterpret_cast<intptr_t>(object), 4);
    object->Release();
    m_properties->setProperty("x", reinterpret_cast<intptr_t>(object), 4);
    EXPECT_EQ(destroyed, 0);
    EXPECT_EQ(object->count(), 1);
}

TEST_F(CPropertiesImplTest, APlainValueOverAnInterfaceReleasesIt) {
    auto* object = new CCountedObject(&destroyed);
    m_properties->setProperty("x", reinterpret_cast<intptr_t>(object), 4);
    object->Release();
    // A plain type 2 value over a type 4 entry releases the interface. The interface getter then
    // fails and clears its output.
    m_properties->setProperty("x", 5, 2);
    EXPECT_EQ(destroyed, 1);
    vlmx::IInterface* out = nullptr;
    EXPECT_FALSE(m_properties->getInterfaceByName("x", &out));
    EXPECT_EQ(out, nullptr);
}

// The null type 4 entry is stored without effect on the count of destroyed objects. Only the three
// live objects die on the last Release.
TEST(CPropertiesImplLifeTest, TheLastReleaseReleasesEveryInterface) {
    int destroyed = 0;
    auto* properties = new CProperties_Impl();
    for (const char* key : {"a", "b", "c"}) {
        auto* object = new CCountedObject(&destroyed);
        properties->setProperty(key, reinterpret_cast<intptr_t>(object), 4);
        object->Release();
    }
    properties->setProperty("null", 0, 4);
    EXPECT_EQ(destroyed, 0);
    EXPECT_EQ(properties->Release(), 0);
    EXPECT_EQ(destroyed, 3);
}

TEST(CPropertiesImplManagerTest, GettersByNameWorkWithAndWithoutTheEngineManager) {
    auto* properties = new CProperties_Impl();
    properties->setProperty("MESSAGE", 9, 2);
    int32_t value = 0;
    VLMX_GetMan();
    EXPECT_TRUE(properties->getType2ValueByName("message", &value));
    EXPECT_EQ(value, 9);
    vlmx::setBuilderManager(nullptr);
    value = 0;
    EXPECT_TRUE(properties->getType2ValueByName("message", &value));
    EXPECT_EQ(value, 9);
    vlmx::setBuilderManager(VLMX_GetMan());
    properties->Release();
}

TEST(CPropertiesImplQueryTest, AnswersThePropertiesId) {
    auto* properties = new CProperties_Impl();
    void* out = nullptr;
    ASSERT_TRUE(properties->QueryInterface(11, &out));
    EXPECT_EQ(out, static_cast<vlmx::IProperties*>(properties));
    properties->Release();
    EXPECT_FALSE(properties->QueryInterface(10, &out));
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(properties->Release(), 0);
}

}  // namespace
