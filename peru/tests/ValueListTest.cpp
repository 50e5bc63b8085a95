// CValueList: keys with and without letter case, the typed setters and the
// readers' conversions and defaults, value-list arrays, the name enumerator,
// copying and the references the list holds.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "ContainerTestObjects.h"
#include "peru/CArray.h"
#include "peru/CCastError.h"
#include "peru/CEndOfEnumError.h"
#include "peru/CInt.h"
#include "peru/CValueList.h"
#include "peru/IArray.h"
#include "peru/IConstEnum.h"
#include "peru/IInt.h"
#include "peru/String.h"
#include "peru/cast.h"
#include "peru/createObject.h"

namespace peru::test {
namespace {

// Tests CValueList, a map from names to objects whose names are compared with or without letter
// case by the flag given at creation. Every setter answers whether the name was new; typed setters
// box their value and go through the virtual setValue. Typed readers convert boxed numbers and
// give the caller's default for anything else. Value-list arrays are copied both when stored and
// when read. Removal and clearing release values. The name enumerator must stay usable while the
// list changes. copyFrom, clone and copy construction share values but not entries.
P<CValueList> newList(bool caseSensitive) {
    return createObject<CValueList>(__FILE__, __LINE__, caseSensitive);
}

// The names an enumerator yields until its end, as UTF-8.
std::vector<std::string> namesOf(IConstEnum* names) {
    // The enumerator yields const objects, and String takes a non-const IString, hence the
    // const_cast; names are compared as UTF-8.
    std::vector<std::string> result;
    while (names->hasMoreElements()) {
        PC<IBase> name = names->nextConst();
        result.push_back(utf8(String(const_cast<IString*>(cast<IString>(name.get())))));
    }
    return result;
}

// A multiset, so a name yielded twice still shows while hash order is ignored.
std::multiset<std::string> nameSet(const IValueList& list) {
    P<IConstEnum> names = list.getNames();
    std::vector<std::string> all = namesOf(names);
    return {all.begin(), all.end()};
}

// ---------------------------------------------------------------------------
// Setting and the new-entry answer

struct SetterCase {
    const char* label;
    // Calls one setter with the given name and passes on its new-entry answer.
    std::function<bool(IValueList&, const String&)> set;
};

// Every ordered pair of the ten setters is tried, 100 combinations, so a name first set through
// any setter counts as existing for every other.
TEST(ValueListTest, EverySetterAnswersTrueForANewNameAndFalseForAnExistingOne) {
    P<CValueList> nested = newList(true);
    P<CArray> lists = CArray::create(__FILE__, __LINE__);
    const SetterCase setters[] = {
        {"setValue", [](IValueList& l, const String& n) { return l.setValue(n, box(1)); }},
        {"setValue null", [](IValueList& l, const String& n) { return l.setValue(n, nullptr); }},
        {"setInt", [](IValueList& l, const String& n) { return l.setInt(n, 1); }},
        {"setInt64", [](IValueList& l, const String& n) { return l.setInt64(n, 1); }},
        {"setBool", [](IValueList& l, const String& n) { return l.setBool(n, true); }},
        {"setDouble", [](IValueList& l, const String& n) { return l.setDouble(n, 1.5); }},
        {"setFloat", [](IValueList& l, const String& n) { return l.setFloat(n, 1.5f); }},
        {"setString", [](IValueList& l, const String& n) { return l.setString(n, "x"); }},
        {"setValueList", [&](IValueList& l, const String& n) { return l.setValueList(n, nested); }},
        {"setValueListArray",
         [&](IValueList& l, const String& n) { return l.setValueListArray(n, lists); }},
    };
    for (const SetterCase& first : setters) {
        for (const SetterCase& second : setters) {
            P<CValueList> list = newList(true);
            EXPECT_TRUE(first.set(*list, "name")) << first.label;
            EXPECT_FALSE(second.set(*list, "name")) << first.label << " then " << second.label;
            EXPECT_TRUE(second.set(*list, "other")) << second.label;
            // "name" and "other" stay the only entries, whatever the setters.
            EXPECT_EQ(list->getCount(), 2);
        }
    }
}

// destroyed counts destructions of the first box. The list's reference keeps it alive after the
// local pointer goes; replacing the entry drops it.
TEST(ValueListTest, SetValueStoresTheObjectItselfAndReplacingReleasesTheOldOne) {
    P<CValueList> list = newList(true);
    int destroyed = 0;
    {
        P<CBox> first = box(1, &destroyed);
        list->setValue("v", first);
        EXPECT_EQ(list->getValue("v").get(), static_cast<IBase*>(first.get()));
    }
    EXPECT_EQ(destroyed, 0);
    P<CBox> second = box(2);
    EXPECT_FALSE(list->setValue("v", second));
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(list->getValue("v").get(), static_cast<IBase*>(second.get()));

    // setString stores the string object itself, and getString hands back that same object.
    String text(u"some text");
    list->setString("s", text);
    EXPECT_EQ(list->getValue("s").get(), static_cast<IBase*>(text.get()));
    EXPECT_EQ(list->getString("s", "default").get(), text.get());
}

// setValue is overridden to count calls. All nine typed setter calls below reach it, including the
// second setInt on "a" and the null list and array.
TEST(ValueListTest, TypedSettersStoreNewBoxesThroughTheListsOwnSetValue) {
    class CCountingList : public CValueList {
    public:
        CCountingList() : CValueList(true) {}
        bool setValue(const String& name, const P<IBase>& value) override {
            ++calls;
            return CValueList::setValue(name, value);
        }
        int calls = 0;
    };
    P<CCountingList> list = createObject<CCountingList>(__FILE__, __LINE__);
    list->setInt("a", 5);
    P<IBase> firstBox = list->getValue("a");
    // Setting an equal value again still makes a fresh box; the first box, which firstBox keeps
    // alive, still holds 5.
    list->setInt("a", 5);
    EXPECT_NE(list->getValue("a").get(), firstBox.get()) << "every typed setter makes a new box";
    EXPECT_EQ(cast<IInt>(firstBox.get())->getValue(), 5) << "the old box is not changed";
    list->setInt64("b", 1);
    list->setBool("c", true);
    list->setDouble("d", 1);
    list->setFloat("e", 1);
    list->setString("f", "x");
    list->setValueList("g", nullptr);
    list->setValueListArray("h", nullptr);
    EXPECT_EQ(list->calls, 9);
}

// ---------------------------------------------------------------------------
// Reading as another type

struct ReadCase {
    const char* label;
    // Puts a value under "v", or nothing for the absent case.
    std::function<void(IValueList&)> store;
    std::optional<bool> asBool;  // nullopt: the default
    std::optional<int32_t> asInt;
    std::optional<int64_t> asInt64;
    std::optional<float> asFloat;
    std::optional<double> asDouble;
};

TEST(ValueListTest, TypedReadersConvertBoxedNumbersAndAnswerTheDefaultForAnythingElse) {
    const int64_t twoPow32Plus1 = (int64_t(1) << 32) + 1;
    // Readers truncate toward zero, so -2.9 reads as -2, and getInt gives 1 for 2^32+1. Booleans
    // and numbers do not convert into each other, and strings are never parsed, so "123" and
    // "true" give the defaults.
    const ReadCase cases[] = {
        {"int 42", [](IValueList& l) { l.setInt("v", 42); }, std::nullopt, 42, 42, 42.0f, 42.0},
        {"int -7", [](IValueList& l) { l.setInt("v", -7); }, std::nullopt, -7, -7, -7.0f, -7.0},
        {"int64 2^32+1", [&](IValueList& l) { l.setInt64("v", twoPow32Plus1); }, std::nullopt, 1,
         twoPow32Plus1, float(twoPow32Plus1), double(twoPow32Plus1)},
        {"double -2.9", [](IValueList& l) { l.setDouble("v", -2.9); }, std::nullopt, -2, -2,
         float(-2.9), -2.9},
        {"double 2.9", [](IValueList& l) { l.setDouble("v", 2.9); }, std::nullopt, 2, 2, float(2.9),
         2.9},
        {"float 2.5", [](IValueList& l) { l.setFloat("v", 2.5f); }, std::nullopt, 2, 2, 2.5f, 2.5},
        {"bool true", [](IValueList& l) { l.setBool("v", true); }, true, std::nullopt,
         std::nullopt, std::nullopt, std::nullopt},
        {"bool false", [](IValueList& l) { l.setBool("v", false); }, false, std::nullopt,
         std::nullopt, std::nullopt, std::nullopt},
        {"string of digits", [](IValueList& l) { l.setString("v", "123"); }, std::nullopt,
         std::nullopt, std::nullopt, std::nullopt, std::nullopt},
        {"string true", [](IValueList& l) { l.setString("v", u"true"); }, std::nullopt,
         std::nullopt, std::nullopt, std::nullopt, std::nullopt},
        {"null value", [](IValueList& l) { l.setValue("v", nullptr); }, std::nullopt, std::nullopt,
         std::nullopt, std::nullopt, std::nullopt},
        {"plain object", [](IValueList& l) { l.setValue("v", createObject<CPlain>(__FILE__, __LINE__)); },
         std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt},
        {"value list", [](IValueList& l) { l.setValueList("v", newList(true)); }, std::nullopt,
         std::nullopt, std::nullopt, std::nullopt, std::nullopt},
        {"absent", [](IValueList&) {}, std::nullopt, std::nullopt, std::nullopt, std::nullopt,
         std::nullopt},
    };
    for (const ReadCase& c : cases) {
        SCOPED_TRACE(c.label);
        P<CValueList> list = newList(true);
        c.store(*list);
        // Two different defaults tell a converted value from a default.
        for (int pass = 0; pass < 2; ++pass) {
            const bool defaultBool = pass == 0;
            const int32_t defaultInt = pass == 0 ? 77 : -77;
            const int64_t defaultInt64 = pass == 0 ? 7777 : -7777;
            const float defaultFloat = pass == 0 ? 0.5f : -0.5f;
            const double defaultDouble = pass == 0 ? 0.25 : -0.25;
            // value_or picks the expected conversion or, where the case has none, this pass's
            // default. Floats are compared exactly, so float(...) must equal the reader's
            // conversion.
            EXPECT_EQ(list->getBool("v", defaultBool), c.asBool.value_or(defaultBool));
            EXPECT_EQ(list->getInt("v", defaultInt), c.asInt.value_or(defaultInt));
            EXPECT_EQ(list->getInt64("v", defaultInt64), c.asInt64.value_or(defaultInt64));
            EXPECT_EQ(list->getFloat("v", defaultFloat), c.asFloat.value_or(defaultFloat));
            EXPECT_EQ(list->getDouble("v", defaultDouble), c.asDouble.value_or(defaultDouble));
        }
    }
}

// A null value is still an entry: setValue answers true for it and hasValue finds it. getValue
// gives null, as for an absent name, and readers give defaults.
TEST(ValueListTest, NullValueIsAnEntryWithoutAType) {
    P<CValueList> list = newList(true);
    EXPECT_TRUE(list->setValue("v", nullptr));
    EXPECT_TRUE(list->hasValue("v"));
    EXPECT_EQ(list->getValue("v").get(), nullptr);
    EXPECT_EQ(list->getInt("v", 9), 9);
    EXPECT_EQ(utf8(list->getString("v", "dflt")), "dflt");
    EXPECT_FALSE(list->hasValue("w"));
    EXPECT_EQ(list->getValue("w").get(), nullptr);
}

// Only a non-null stored string is answered. The null String, a number and an absent name give the
// fallback object itself, so a null fallback comes back null.
TEST(ValueListTest, GetStringAnswersOnlyNonNullStrings) {
    P<CValueList> list = newList(true);
    list->setString("empty", "");
    list->setString("null", String(null));
    list->setInt("number", 12);
    list->setString("text", u"hello");
    const String fallback("fallback");
    struct Case {
        const char* name;
        const char* expected;
    };
    const Case cases[] = {{"empty", ""}, {"null", "fallback"}, {"number", "fallback"},
                          {"text", "hello"}, {"absent", "fallback"}};
    for (const Case& c : cases) {
        String value = list->getString(c.name, fallback);
        EXPECT_EQ(utf8(value), c.expected) << c.name;
        EXPECT_FALSE(value->isNull()) << c.name;
    }
    EXPECT_EQ(list->getString("absent", fallback).get(), fallback.get());
    EXPECT_TRUE(list->getString("absent", String(null))->isNull());
}

// Only a stored value list is answered; numbers, strings and absent names give the fallback, which
// may be null.
TEST(ValueListTest, GetValueListAnswersOnlyValueLists) {
    P<CValueList> list = newList(true);
    P<CValueList> nested = newList(false);
    P<CValueList> fallback = newList(true);
    list->setValueList("nested", nested);
    list->setInt("number", 1);
    list->setString("text", "x");
    EXPECT_EQ(list->getValueList("nested", fallback).get(), static_cast<IValueList*>(nested.get()));
    EXPECT_EQ(list->getValueList("number", fallback).get(), static_cast<IValueList*>(fallback.get()));
    EXPECT_EQ(list->getValueList("text", fallback).get(), static_cast<IValueList*>(fallback.get()));
    EXPECT_EQ(list->getValueList("absent", nullptr).get(), nullptr);
}

// ---------------------------------------------------------------------------
// Value-list arrays

TEST(ValueListTest, GetValueListArrayOfNoArrayIsANewEmptyArray) {
    P<CValueList> list = newList(true);
    list->setInt("number", 3);
    // Neither an absent name nor a non-array value gives null; each call makes a new empty array,
    // as the comparison below shows.
    for (const char* name : {"absent", "number"}) {
        P<IArray> lists = list->getValueListArray(name);
        ASSERT_TRUE(lists) << name;
        EXPECT_EQ(lists->getSize(), 0) << name;
    }
    EXPECT_NE(list->getValueListArray("absent").get(), list->getValueListArray("absent").get());
}

// The array read back is a different object from the stored one, with the same elements in order
// and null entries kept.
TEST(ValueListTest, GetValueListArrayCopiesTheStoredListsInOrder) {
    P<CValueList> list = newList(true);
    P<CValueList> a = newList(true);
    P<CValueList> b = newList(true);
    P<CArray> stored = CArray::create(__FILE__, __LINE__);
    stored->add(a);
    stored->add(nullptr);
    stored->add(b);
    list->setValue("lists", stored);
    P<IArray> lists = list->getValueListArray("lists");
    ASSERT_EQ(lists->getSize(), 3);
    EXPECT_NE(lists.get(), static_cast<IArray*>(stored.get()));
    EXPECT_EQ(lists->get(0), static_cast<IBase*>(a.get()));
    EXPECT_EQ(lists->get(1), nullptr);
    EXPECT_EQ(lists->get(2), static_cast<IBase*>(b.get()));
}

// Reading does not skip foreign elements the way storing does: an element that is not a value list
// makes the call throw CCastError.
TEST(ValueListTest, GetValueListArrayThrowsCastErrorForAnElementThatIsNoList) {
    P<CValueList> list = newList(true);
    P<CArray> stored = CArray::create(__FILE__, __LINE__);
    stored->add(newList(true));
    stored->add(createObject<CInt>(__FILE__, __LINE__, 4));
    list->setValue("lists", stored);
    EXPECT_THROW(list->getValueListArray("lists"), CCastError);
}

// Storing copies the given array and turns elements that are not value lists into null; clearing
// the given array afterwards shows the stored copy is separate. Storing null on an existing name
// answers false and reads back as an empty array.
TEST(ValueListTest, SetValueListArrayStoresANewArrayWithOtherElementsAsNull) {
    P<CValueList> list = newList(true);
    P<CValueList> a = newList(true);
    P<CArray> given = CArray::create(__FILE__, __LINE__);
    given->add(a);
    given->add(box(5));
    given->add(nullptr);
    EXPECT_TRUE(list->setValueListArray("lists", given));
    given->clear();

    IArray* stored = cast<IArray>(list->getValue("lists").get());
    ASSERT_NE(stored, nullptr);
    EXPECT_NE(stored, static_cast<IArray*>(given.get()));
    ASSERT_EQ(stored->getSize(), 3);
    EXPECT_EQ(stored->get(0), static_cast<IBase*>(a.get()));
    EXPECT_EQ(stored->get(1), nullptr);
    EXPECT_EQ(stored->get(2), nullptr);
    EXPECT_EQ(list->getValueListArray("lists")->getSize(), 3);

    EXPECT_FALSE(list->setValueListArray("lists", nullptr));
    EXPECT_EQ(list->getValueListArray("lists")->getSize(), 0);
}

// ---------------------------------------------------------------------------
// Letter case of names

TEST(ValueListTest, CaseInsensitiveListSharesOneEntryAndKeepsTheFirstName) {
    // A name differing only in case reaches the same entry. The entry keeps the spelling first
    // given, so the enumerator yields "Width" after "width" was set.
    P<CValueList> list = newList(false);
    EXPECT_FALSE(list->isCaseSensitive());
    EXPECT_TRUE(list->setInt("Width", 1));
    EXPECT_EQ(list->getInt("WIDTH", 0), 1);
    EXPECT_FALSE(list->setInt("width", 2));
    EXPECT_EQ(list->getInt("Width", 0), 2);
    EXPECT_EQ(list->getCount(), 1);
    P<IConstEnum> names = list->getNames();
    EXPECT_EQ(namesOf(names), std::vector<std::string>{"Width"});
    EXPECT_TRUE(list->remove(u"wIdTh"));
    EXPECT_FALSE(list->hasValue("Width"));
}

TEST(ValueListTest, CaseSensitiveListKeepsNamesThatDifferInCaseApart) {
    P<CValueList> list = newList(true);
    EXPECT_TRUE(list->isCaseSensitive());
    EXPECT_TRUE(list->setInt("Width", 1));
    EXPECT_TRUE(list->setInt("width", 2));
    EXPECT_EQ(list->getInt("Width", 0), 1);
    EXPECT_EQ(list->getInt("width", 0), 2);
    EXPECT_FALSE(list->hasValue("WIDTH"));
    // remove answers false when no name matched exactly.
    EXPECT_FALSE(list->remove("WIDTH"));
    EXPECT_EQ(nameSet(*list), (std::multiset<std::string>{"Width", "width"}));
}

// Case folding reaches beyond ASCII, including points outside the BMP stored as surrogate pairs.
// The enumerated spelling stays the one stored first.
TEST(ValueListTest, NonAsciiNamesFoldTheirCaseInACaseInsensitiveList) {
    struct Case {
        const char16_t* stored;
        const char16_t* asked;
    };
    const Case cases[] = {
        {u"\u00C4pfel", u"\u00E4PFEL"},                 // Latin-1 letters
        {u"\u03A3\u039F\u03A6\u0399\u0391", u"\u03C3\u03BF\u03C6\u03B9\u03B1"},  // Greek
        {u"\u0414\u043E\u043C", u"\u0434\u041E\u041C"},  // Cyrillic
        {u"\U00010400x", u"\U00010428X"},               // Deseret, outside the BMP
    };
    for (const Case& c : cases) {
        P<CValueList> insensitive = newList(false);
        P<CValueList> sensitive = newList(true);
        insensitive->setInt(String(c.stored), 5);
        sensitive->setInt(String(c.stored), 5);
        EXPECT_EQ(insensitive->getInt(String(c.asked), 0), 5) << utf8(String(c.stored));
        EXPECT_FALSE(insensitive->setInt(String(c.asked), 6)) << utf8(String(c.stored));
        EXPECT_EQ(nameSet(*insensitive), std::multiset<std::string>{utf8(String(c.stored))});
        EXPECT_FALSE(sensitive->hasValue(String(c.asked))) << utf8(String(c.stored));
    }
}

TEST(ValueListTest, NamesInDifferentEncodingsAreTheSameName) {
    for (bool caseSensitive : {true, false}) {
        // The same letters given as narrow, UTF-16 and UTF-32 literals make equal Strings, so both
        // list kinds find one entry and add no second.
        P<CValueList> list = newList(caseSensitive);
        list->setInt("Height", 3);                       // code-page literal
        EXPECT_EQ(list->getInt(u"Height", 0), 3);        // UTF-16
        EXPECT_EQ(list->getInt(U"Height", 0), 3);        // UTF-32 copy
        EXPECT_FALSE(list->setInt(u"Height", 4));
        EXPECT_EQ(list->getCount(), 1);
    }
}

// ---------------------------------------------------------------------------
// Removing and clearing

TEST(ValueListTest, RemoveAnswersWhetherAnEntryWentAndReleasesItsValue) {
    P<CValueList> list = newList(true);
    EXPECT_FALSE(list->remove("nothing")) << "an empty list";
    int destroyed = 0;
    list->setValue("a", box(1, &destroyed));
    list->setValue("b", box(2, &destroyed));
    EXPECT_FALSE(list->remove("c"));
    // Removing "a" destroys its box at once, since the list held the only reference.
    EXPECT_TRUE(list->remove("a"));
    EXPECT_EQ(destroyed, 1);
    EXPECT_FALSE(list->hasValue("a"));
    EXPECT_FALSE(list->remove("a"));
    // getInt gives the default for a CBox, which is not a number the readers convert, so the value
    // is read back through cast.
    EXPECT_EQ(list->getInt("b", 0), 0);
    EXPECT_EQ(cast<CBox>(list->getValue("b").get())->value(), 2);
    EXPECT_TRUE(list->setValue("a", nullptr)) << "a removed name is new again";
}

TEST(ValueListTest, ClearAndDestructionReleaseEveryValue) {
    // Clearing destroys all 20 boxes, and a second clear of the empty list is allowed. Dropping
    // the last reference to the list destroys the box added afterwards, bringing the count to 21.
    int destroyed = 0;
    P<CValueList> list = newList(false);
    for (int i = 0; i < 20; ++i) list->setValue(String(std::to_string(i).c_str()), box(i, &destroyed));
    list->clear();
    EXPECT_EQ(destroyed, 20);
    EXPECT_EQ(list->getCount(), 0);
    EXPECT_FALSE(list->hasValue("3"));
    list->clear();
    EXPECT_TRUE(list->setValue("again", box(0, &destroyed)));
    list = nullptr;
    EXPECT_EQ(destroyed, 21);
}

// A value that removes its own entry from the list while it is destroyed.
class CSelfRemovingValue : public CObject {
public:
    // Keeps a plain list pointer, so the value does not keep the list alive; the list must outlive
    // it.
    CSelfRemovingValue(CValueList* list, const char* other) : m_list(list), m_other(other) {}
    // Removing another entry from inside the destructor changes the list while it is still
    // releasing this value.
    ~CSelfRemovingValue() override { m_list->remove(m_other); }

private:
    CValueList* m_list;
    const char* m_other;
};

TEST(ValueListTest, AValueMayChangeTheListWhileItIsReleased) {
    P<CValueList> list = newList(true);
    int destroyed = 0;
    list->setValue("other", box(1, &destroyed));
    list->setValue("self", createObject<CSelfRemovingValue>(__FILE__, __LINE__, list.get(), "other"));
    // Removing "self" runs the destructor above, which removes "other"; both entries go and the
    // other box is destroyed.
    EXPECT_TRUE(list->remove("self"));
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(list->getCount(), 0);
}

// ---------------------------------------------------------------------------
// Name enumerator

TEST(ValueListTest, NameEnumeratorOfAnEmptyListIsAtItsEnd) {
    P<CValueList> list = newList(true);
    P<IConstEnum> names = list->getNames();
    EXPECT_FALSE(names->hasMoreElements());
    // The enumerator answers -1 for its count, here and with entries present.
    EXPECT_EQ(names->getCount(), -1);
    try {
        names->nextConst();
        FAIL() << "nextConst past the end";
    } catch (const CEndOfEnumError& error) {
        EXPECT_NE(utf8(error.getMessage()).find("end of enumeration already reached"),
                  std::string::npos);
    }
    names->reset();
    EXPECT_FALSE(names->hasMoreElements());
}

TEST(ValueListTest, NameEnumeratorYieldsEveryNameOnceAsGivenAndAgainAfterReset) {
    P<CValueList> list = newList(false);
    std::vector<String> given;
    std::multiset<std::string> expected;
    for (int i = 0; i < 57; ++i) {  // enough to grow the table several times
        String name(("Name" + std::to_string(i)).c_str());
        given.push_back(name);
        expected.insert(utf8(name));
        list->setInt(name, i);
    }
    // 57 names; each must come once, in the same order after reset, and as the very String objects
    // given.
    P<IConstEnum> names = list->getNames();
    EXPECT_EQ(names->getCount(), -1);
    std::vector<std::string> firstPass = namesOf(names);
    EXPECT_EQ(std::multiset<std::string>(firstPass.begin(), firstPass.end()), expected);
    EXPECT_THROW(names->nextConst(), CEndOfEnumError);
    names->reset();
    EXPECT_EQ(namesOf(names), firstPass) << "the same hash order again";

    // The names are the string objects given when the entries were created.
    std::set<const IBase*> givenObjects;
    for (const String& name : given) givenObjects.insert(name.get());
    names->reset();
    while (names->hasMoreElements()) EXPECT_EQ(givenObjects.count(names->nextConst().get()), 1u);
}

// Removing each name right after it is yielded must neither skip nor repeat names: all 30 are seen
// once and the list ends empty.
TEST(ValueListTest, RemovingTheNameJustEnumeratedKeepsTheEnumerationGoing) {
    P<CValueList> list = newList(true);
    for (int i = 0; i < 30; ++i) list->setInt(String(std::to_string(i).c_str()), i);
    P<IConstEnum> names = list->getNames();
    std::multiset<std::string> seen;
    while (names->hasMoreElements()) {
        String name(const_cast<IString*>(cast<IString>(names->nextConst().get())));
        seen.insert(utf8(name));
        EXPECT_TRUE(list->remove(name));
    }
    EXPECT_EQ(seen.size(), 30u);
    // The set size catches a name yielded twice, which the multiset size alone would not.
    EXPECT_EQ(std::set<std::string>(seen.begin(), seen.end()).size(), 30u);
    EXPECT_EQ(list->getCount(), 0);
}

TEST(ValueListTest, EnumeratorOfAClearedOrDestroyedListEndsWithoutReadingFreedEntries) {
    P<CValueList> list = newList(true);
    for (int i = 0; i < 12; ++i) list->setInt(String(std::to_string(i).c_str()), i);
    P<IConstEnum> names = list->getNames();
    names->nextConst();
    // After clear the enumerator ends at once. Reset restarts it over the current entries, so
    // "late" is found.
    list->clear();
    EXPECT_FALSE(names->hasMoreElements());
    EXPECT_THROW(names->nextConst(), CEndOfEnumError);

    list->setInt("late", 1);
    names->reset();
    EXPECT_EQ(namesOf(names), std::vector<std::string>{"late"});

    names->reset();
    // After the last reference to the list is dropped, the enumerator still answers and simply
    // ends.
    list = nullptr;
    EXPECT_FALSE(names->hasMoreElements());
    EXPECT_THROW(names->nextConst(), CEndOfEnumError);
}

TEST(ValueListTest, EnumeratorAfterTheTableGrewYieldsOnlyExistingNames) {
    P<CValueList> list = newList(true);
    for (int i = 0; i < 7; ++i) list->setInt(String(std::to_string(i).c_str()), i);
    P<IConstEnum> names = list->getNames();
    names->nextConst();
    // Thirty-three entries are added mid-enumeration; every name still yielded must exist in the
    // list.
    for (int i = 7; i < 40; ++i) list->setInt(String(std::to_string(i).c_str()), i);
    while (names->hasMoreElements()) {
        String name(const_cast<IString*>(cast<IString>(names->nextConst().get())));
        EXPECT_TRUE(list->hasValue(name)) << utf8(name);
    }
}

// ---------------------------------------------------------------------------
// Copying

TEST(ValueListTest, CopyFromReplacesContentTakesTheFlagAndSharesValues) {
    P<CValueList> source = newList(false);
    P<CBox> shared = box(8);
    source->setValue("Shared", shared);
    source->setInt("Number", 4);
    source->setValue("Null", nullptr);

    int destroyed = 0;
    P<CValueList> target = newList(true);
    target->setValue("old", box(0, &destroyed));
    // copyFrom drops the target's own entries, whose box is destroyed, takes the source's case
    // flag and shares the source's value objects, null values included.
    target->copyFrom(*source);
    EXPECT_EQ(destroyed, 1);
    EXPECT_FALSE(target->isCaseSensitive());
    EXPECT_FALSE(target->hasValue("old"));
    EXPECT_EQ(nameSet(*target), (std::multiset<std::string>{"Shared", "Number", "Null"}));
    EXPECT_EQ(target->getValue("SHARED").get(), static_cast<IBase*>(shared.get()));
    EXPECT_EQ(target->getValue("number").get(), source->getValue("Number").get());
    EXPECT_TRUE(target->hasValue("null"));

    // Afterwards the lists change independently.
    target->setInt("Number", 5);
    // Only the target's entry changes; the source keeps 4.
    EXPECT_EQ(source->getInt("Number", 0), 4);
    source->remove("Shared");
    EXPECT_TRUE(target->hasValue("Shared"));
}

TEST(ValueListTest, CopyFromItselfKeepsTheContent) {
    P<CValueList> list = newList(true);
    list->setInt("a", 1);
    list->setString("b", "text");
    // Copying onto itself must leave both entries in place.
    list->copyFrom(*list);
    EXPECT_EQ(list->getCount(), 2);
    EXPECT_EQ(list->getInt("a", 0), 1);
    EXPECT_EQ(utf8(list->getString("b", "")), "text");
}

TEST(ValueListTest, CopyFromAListThatOnlyThisListKeepsAlive) {
    P<CValueList> list = newList(true);
    {
        P<CValueList> inner = newList(true);
        inner->setInt("x", 3);
        list->setValueList("inner", inner);
    }
    // A plain pointer: after the scope above, only list's entry keeps inner alive, and copyFrom
    // replaces that entry while reading from inner. The test requires the copy to finish with
    // inner's x.
    IValueList* inner = list->getValueList("inner", nullptr).get();
    list->copyFrom(*inner);
    EXPECT_EQ(list->getInt("x", 0), 3);
    EXPECT_FALSE(list->hasValue("inner"));
}

TEST(ValueListTest, CloneAndTheCopyConstructorMakeIndependentListsWithSharedValues) {
    P<CValueList> source = newList(false);
    P<CBox> shared = box(1);
    source->setValue("Box", shared);
    source->setDouble("Ratio", 0.5);

    // clone, the copy constructor through createObject and a stack copy each take the case flag
    // and share the boxed object. Each has its own entries, so "Only" set in a copy does not reach
    // the source.
    P<IValueList> clone = source->clone();
    ASSERT_NE(tryCast<CValueList>(clone.get()), nullptr);
    P<CValueList> constructed = createObject<CValueList>(__FILE__, __LINE__, *source);
    CValueList onStack(*source);
    for (IValueList* copy : {clone.get(), static_cast<IValueList*>(constructed.get()),
                             static_cast<IValueList*>(&onStack)}) {
        EXPECT_NE(copy, static_cast<IValueList*>(source.get()));
        EXPECT_FALSE(copy->isCaseSensitive());
        EXPECT_EQ(copy->getValue("box").get(), static_cast<IBase*>(shared.get()));
        EXPECT_EQ(copy->getDouble("RATIO", 0), 0.5);
        copy->setInt("Only", 1);
    }
    EXPECT_FALSE(source->hasValue("Only"));
}

} // namespace
} // namespace peru::test
