/*
 * Tests CPropertySet, the engine's named property store. Name lookup ignores case, and each getter
 * answers only for its own value type. Interface values hold exactly one reference, which is moved
 * or dropped when the value is replaced. Indexed access answers 0 or null out of range, and null
 * names are refused. Each test runs on a fresh set, and TearDown requires the set to be freed by
 * its last release.
 */
#include <gtest/gtest.h>

#include "core/CEngineString.h"
#include "core/CPropertySet.h"

namespace vlmx::engine {
namespace {

// An engine object whose count the test can read back.
int32_t countOf(IInterface* object) {
    // The Release after an AddRef returns the count the object had before, leaving it unchanged.
    object->AddRef();
    return object->Release();
}

class CPropertySetTest : public testing::Test {
protected:
    // This fails if a test kept any reference the set handed out.
    void TearDown() override { EXPECT_EQ(m_set->Release(), 0); }

    CPropertySet* m_set = new CPropertySet();
};

TEST_F(CPropertySetTest, GettersAnswerOnlyTheirOwnType) {
    m_set->setProperty("Plain1", 11, IProperties::kType1);
    m_set->setProperty("Plain2", 22, IProperties::kType2);
    m_set->setType3Value("Plain3", 33);

    struct Case {
        const char* name;
        // A member pointer lets one table drive all three typed getters.
        bool (CPropertySet::*getter)(const char*, int32_t*);
        bool found;
        int32_t value;
    };
    const Case cases[] = {
        {"Plain1", &CPropertySet::getType1ValueByName, true, 11},
        {"plain2", &CPropertySet::getType2ValueByName, true, 22},
        {"PLAIN3", &CPropertySet::getType3ValueByName, true, 33},
        {"Plain2", &CPropertySet::getType1ValueByName, false, -1},
        {"Plain1", &CPropertySet::getType3ValueByName, false, -1},
        {"Missing", &CPropertySet::getType2ValueByName, false, -1},
    };
    for (const Case& c : cases) {
        int32_t value = -1;
        EXPECT_EQ((m_set->*c.getter)(c.name, &value), c.found) << c.name;
        EXPECT_EQ(value, c.value) << c.name << ": a failed getter leaves the output untouched";
    }
}

TEST_F(CPropertySetTest, GettersByEngineStringUseItsText) {
    m_set->setProperty("MESSAGE", 5, IProperties::kType1);
    CEngineString* name = CEngineString::fromText("message", -1);
    int32_t value = 0;
    EXPECT_TRUE(m_set->getType1Value(name, &value));
    EXPECT_EQ(value, 5);
    // A null engine string is refused rather than read.
    EXPECT_FALSE(m_set->getType1Value(nullptr, &value));
    name->Release();
}

TEST_F(CPropertySetTest, ReplacingAnInterfaceValueMovesTheReference) {
    auto* first = new CPropertySet();
    auto* second = new CPropertySet();
    m_set->setProperty("%_MESSAGE%", reinterpret_cast<intptr_t>(static_cast<IInterface*>(first)),
                       IProperties::kInterface);
    // The set took a reference of its own on top of the test's.
    EXPECT_EQ(countOf(first), 2);
    // The name differs only in case, so this replaces the same entry: first drops back to 1, and
    // the count stays 1.
    m_set->setProperty("%_message%", reinterpret_cast<intptr_t>(static_cast<IInterface*>(second)),
                       IProperties::kInterface);
    EXPECT_EQ(countOf(first), 1);
    EXPECT_EQ(countOf(second), 2);
    EXPECT_EQ(m_set->getCount(), 1);

    IInterface* answer = nullptr;
    // getInterfaceByName adds a reference for the caller, which is released below.
    ASSERT_TRUE(m_set->getInterfaceByName("%_Message%", &answer));
    EXPECT_EQ(answer, static_cast<IInterface*>(second));
    answer->Release();

    m_set->setProperty("%_MESSAGE%", 4, IProperties::kType1);
    EXPECT_EQ(countOf(second), 1) << "a plain value replacing an interface releases it";
    first->Release();
    second->Release();
}

TEST_F(CPropertySetTest, SettingTheSameInterfaceAgainKeepsOneReference) {
    auto* value = new CPropertySet();
    const auto raw = reinterpret_cast<intptr_t>(static_cast<IInterface*>(value));
    m_set->setProperty("Object", raw, IProperties::kInterface);
    m_set->setProperty("Object", raw, IProperties::kInterface);
    // Storing the same pointer again leaves the set with one reference, not two.
    EXPECT_EQ(countOf(value), 2);
    value->Release();
}

TEST_F(CPropertySetTest, IndexedAccessOutOfRangeAnswersZeroOrNull) {
    m_set->setProperty("First", 7, IProperties::kType2);
    m_set->setProperty("Second", 8, IProperties::kType3);
    EXPECT_EQ(m_set->getCount(), 2);
    EXPECT_EQ(m_set->getTypeAt(1), IProperties::kType3);
    EXPECT_EQ(m_set->getValueAt(0), 7);
    IString* name = m_set->getNameAt(1);
    ASSERT_NE(name, nullptr);
    EXPECT_STREQ(name->getText(), "Second");
    name->Release();
    // This probes below zero, exactly the count, and far past it.
    for (int32_t index : {-1, 2, 1000}) {
        EXPECT_EQ(m_set->getTypeAt(index), 0) << index;
        EXPECT_EQ(m_set->getValueAt(index), 0) << index;
        EXPECT_EQ(m_set->getNameAt(index), nullptr) << index;
    }
}

TEST_F(CPropertySetTest, NullNamesAreRefused) {
    m_set->setProperty(nullptr, 1, IProperties::kType1);
    EXPECT_EQ(m_set->getCount(), 0);
    EXPECT_FALSE(m_set->hasProperty(nullptr));
    int32_t value = 0;
    EXPECT_FALSE(m_set->getType1ValueByName("x", nullptr));
    EXPECT_FALSE(m_set->getType1ValueByName(nullptr, &value));
}

}  // namespace
}  // namespace vlmx::engine
