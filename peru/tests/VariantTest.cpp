// Variants: the scalar kinds' values, texts and clones; arrays and maps with
// their typed readers and defaults, key order, replacing and removing,
// key snapshots, container texts, deep copies and the references held.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "ContainerTestObjects.h"
#include "localeTestSupport.h"
#include "peru/CVariantArray.h"
#include "peru/CVariantBoolean.h"
#include "peru/CVariantDouble.h"
#include "peru/CVariantInt32.h"
#include "peru/CVariantInt64.h"
#include "peru/CVariantMap.h"
#include "peru/CVariantNull.h"
#include "peru/CVariantString.h"
#include "peru/CVariantUInt64.h"
#include "peru/String.h"
#include "peru/cast.h"
#include "peru/createObject.h"
#include "peru/floatConversion.h"
#include "peru/numberConversion.h"
#include "peru/stringConv.h"

namespace peru::test {
namespace {

// Builds any variant kind and returns it as IVariant, so the tables below can treat every kind
// through one interface.
template <class Kind, class... Args>
P<IVariant> variant(Args&&... args) {
    return createObject<Kind>(__FILE__, __LINE__, std::forward<Args>(args)...);
}

P<CVariantArray> newArray() { return createObject<CVariantArray>(__FILE__, __LINE__); }

// The fold expression adds the elements in argument order, and arrayOf() with no arguments gives
// an empty array.
template <class... Elements>
P<CVariantArray> arrayOf(Elements... elements) {
    P<CVariantArray> array = newArray();
    (array->add(elements), ...);
    return array;
}

// Turns the map's key snapshot into UTF-8 std::strings, so key order can be checked with plain
// vector equality.
std::vector<std::string> keysOf(const CVariantMap& map) {
    WArray<IString> keys = map.getKeys();
    std::vector<std::string> result;
    for (int i = 0; i < keys.getSize(); ++i) result.push_back(utf8(String(keys.get(i))));
    return result;
}

// Reads the count through CObject. The caller's own P<> is one of the references counted, so
// expected numbers always include it.
int32_t refCountOf(IVariant* variant) { return cast<CObject>(variant)->getRefCount(); }

// ---------------------------------------------------------------------------
// Scalar kinds

struct ScalarTextCase {
    const char* label;
    std::function<P<IVariant>()> make;
    const char* text;
};

TEST(VariantTest, ScalarKindsWriteTheirPlainText) {
    // The cases cover both ends of each integer width and 2^63, which fits only the unsigned kind.
    // They also show that a large double is written with an exponent ("1e+20"), that strings are
    // written raw with their quotes and newline kept, and that an empty string and null are
    // written as shown.
    const ScalarTextCase cases[] = {
        {"int32 zero", [] { return variant<CVariantInt32>(0); }, "0"},
        {"int32 min", [] { return variant<CVariantInt32>(std::numeric_limits<int>::min()); },
         "-2147483648"},
        {"int32 max", [] { return variant<CVariantInt32>(std::numeric_limits<int>::max()); },
         "2147483647"},
        {"int64 min",
         [] { return variant<CVariantInt64>(std::numeric_limits<long long>::min()); },
         "-9223372036854775808"},
        {"int64 max",
         [] { return variant<CVariantInt64>(std::numeric_limits<long long>::max()); },
         "9223372036854775807"},
        {"uint64 2^63", [] { return variant<CVariantUInt64>(1ULL << 63); }, "9223372036854775808"},
        {"uint64 max",
         [] { return variant<CVariantUInt64>(std::numeric_limits<unsigned long long>::max()); },
         "18446744073709551615"},
        {"double", [] { return variant<CVariantDouble>(0.25); }, "0.25"},
        {"double large", [] { return variant<CVariantDouble>(1e20); }, "1e+20"},
        {"true", [] { return variant<CVariantBoolean>(true); }, "true"},
        {"false", [] { return variant<CVariantBoolean>(false); }, "false"},
        {"string with quotes",
         [] { return variant<CVariantString>(String("say \"hi\"\n")); }, "say \"hi\"\n"},
        {"empty string", [] { return variant<CVariantString>(String("")); }, ""},
        {"null", [] { return variant<CVariantNull>(); }, "null"},
    };
    for (const ScalarTextCase& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(utf8(c.make()->toText()), c.text);
    }
}

TEST(VariantTest, NumbersWriteAsTheNumberConversionsInEveryLocale) {
    // forEachLocale runs the body once for each locale it provides. Matching the number-conversion
    // helpers in each one shows that variant texts use those same conversions.
    forEachLocale([] {
        EXPECT_TRUE(variant<CVariantDouble>(-2.5)->toText() == doubleToString(-2.5));
        EXPECT_TRUE(variant<CVariantDouble>(1.0 / 3)->toText() == doubleToString(1.0 / 3));
        EXPECT_TRUE(variant<CVariantInt32>(-1234567)->toText() == intToString(-1234567));
        EXPECT_TRUE(variant<CVariantInt64>(-1234567890123LL)->toText() ==
                    int64ToString(-1234567890123LL));
    });
}

TEST(VariantTest, AStringVariantSharesItsStringInValueTextAndClone) {
    const String text = u"caf\u00e9 \u20ac";
    P<IVariant> original = variant<CVariantString>(text);
    // Comparing get() pointers shows that the stored value, the text and the clone's value are the
    // very same String object, not copies of its characters.
    EXPECT_EQ(cast<CVariantString>(original.get())->getValue().get(), text.get());
    EXPECT_EQ(original->toText().get(), text.get());
    P<IVariant> copy = original->clone();
    ASSERT_NE(copy.get(), original.get());
    EXPECT_EQ(cast<CVariantString>(copy.get())->getValue().get(), text.get());
}

template <class Kind>
void expectCloneOfSameKindAndValue(const P<IVariant>& original) {
    P<IVariant> copy = original->clone();
    ASSERT_NE(copy.get(), original.get());
    ASSERT_NE(tryCast<Kind>(copy.get()), nullptr);
    EXPECT_EQ(cast<Kind>(copy.get())->getValue(), cast<Kind>(original.get())->getValue());
    // A count of 1 means the clone is held only by the pointer clone() returned.
    EXPECT_EQ(refCountOf(copy), 1);
}

TEST(VariantTest, ScalarClonesAreNewObjectsOfTheSameKindAndValue) {
    expectCloneOfSameKindAndValue<CVariantInt32>(variant<CVariantInt32>(-7));
    expectCloneOfSameKindAndValue<CVariantInt64>(variant<CVariantInt64>(1LL << 40));
    expectCloneOfSameKindAndValue<CVariantUInt64>(variant<CVariantUInt64>(~0ULL));
    expectCloneOfSameKindAndValue<CVariantDouble>(variant<CVariantDouble>(-0.125));
    expectCloneOfSameKindAndValue<CVariantBoolean>(variant<CVariantBoolean>(true));

    // CVariantNull has no value to compare, so only its kind and a new identity are checked.
    P<IVariant> null = variant<CVariantNull>();
    P<IVariant> nullCopy = null->clone();
    EXPECT_NE(nullCopy.get(), null.get());
    EXPECT_NE(tryCast<CVariantNull>(nullCopy.get()), nullptr);
}

TEST(VariantTest, KindsAreDistinctClassesOverTheValueTemplate) {
    P<IVariant> int32 = variant<CVariantInt32>(5);
    // Int32 derives from the CVariant<int> template, but not from Int64 or CVariant<long long>.
    // UInt64 holding 5 is still not an Int64, and CBox, which is not a variant, casts to IVariant
    // as nullptr.
    EXPECT_NE(tryCast<CVariant<int>>(int32.get()), nullptr);
    EXPECT_EQ(tryCast<CVariantInt64>(int32.get()), nullptr);
    EXPECT_EQ(tryCast<CVariant<long long>>(int32.get()), nullptr);
    P<IVariant> uint64 = variant<CVariantUInt64>(5ULL);
    EXPECT_EQ(tryCast<CVariantInt64>(uint64.get()), nullptr);
    EXPECT_EQ(tryCast<IVariant>(createObject<CBox>(__FILE__, __LINE__, 1).get()), nullptr);
}

// ---------------------------------------------------------------------------
// Map: typed readers never convert and never throw

struct StoredKind {
    const char* key;
    std::function<P<IVariant>()> make;
};

// Each key is named after the kind stored under it, so a reader can be matched to its key by name.
// The int32, int64, uint64 and string entries all hold 42 or "42", so a reader that converted
// between kinds would answer a value where the test expects the default.
const StoredKind storedKinds[] = {
    {"bool", [] { return variant<CVariantBoolean>(true); }},
    {"double", [] { return variant<CVariantDouble>(2.5); }},
    {"int64", [] { return variant<CVariantInt64>(42LL); }},
    {"int32", [] { return variant<CVariantInt32>(42); }},
    {"uint64", [] { return variant<CVariantUInt64>(42ULL); }},
    {"string", [] { return variant<CVariantString>(String("42")); }},
    {"null", [] { return variant<CVariantNull>(); }},
    {"array", [] { return P<IVariant>(arrayOf(variant<CVariantInt64>(1LL))); }},
    {"map", [] { return P<IVariant>(newVariantMap(__FILE__, __LINE__)); }},
};

P<CVariantMap> mapOfEveryKind() {
    P<CVariantMap> map = newVariantMap(__FILE__, __LINE__);
    for (const StoredKind& kind : storedKinds) map->set(kind.key, kind.make());
    return map;
}

// What a reader answered: the stored value, the caller's default, or neither.
enum class Answer { Value, Default, Other };

template <class T>
Answer answerOf(const T& answer, const T& stored, const T& defaultValue) {
    // The default is checked first, so every case uses a default that differs from its stored
    // value; otherwise a correct reader would look like it fell back.
    if (answer == defaultValue) return Answer::Default;
    return answer == stored ? Answer::Value : Answer::Other;
}

struct ReaderCase {
    const char* label;
    const char* matchingKey;
    std::function<Answer(const CVariantMap&, const String&)> read;
};

TEST(VariantTest, MapReadersAnswerOnlyTheirOwnKindAndTheDefaultOtherwise) {
    P<CVariantMap> map = mapOfEveryKind();
    const P<CVariantArray> defaultArray = newArray();
    const P<CVariantMap> defaultMap = newVariantMap(__FILE__, __LINE__);
    const String defaultText = "default";
    // Each reader is tried against every stored kind. For example, getInt64 on "int32" or "uint64"
    // must give the default -1, and getString on "int64" must give "default", not "42".
    const ReaderCase readers[] = {
        {"getBool", "bool",
         [](const CVariantMap& m, const String& key) {
             // The stored value is true: false as default tells them apart.
             return answerOf(m.getBool(key, false), true, false);
         }},
        {"getDouble", "double",
         [](const CVariantMap& m, const String& key) {
             return answerOf(m.getDouble(key, -1.0), 2.5, -1.0);
         }},
        {"getInt64", "int64",
         [](const CVariantMap& m, const String& key) {
             return answerOf<int64_t>(m.getInt64(key, -1), 42, -1);
         }},
        {"getString", "string",
         [&](const CVariantMap& m, const String& key) {
             String answer = m.getString(key, defaultText);
             // An identity check: the reader must hand back the caller's own default String, not
             // an equal copy.
             if (answer.get() == defaultText.get()) return Answer::Default;
             return utf8(answer) == "42" ? Answer::Value : Answer::Other;
         }},
        {"getArray", "array",
         [&](const CVariantMap& m, const String& key) {
             // The expected value is the array pointer fetched through get(), so Value means the
             // very stored array was returned, not a copy.
             return answerOf<CVariantArray*>(m.getArray(key, defaultArray),
                                             tryCast<CVariantArray>(m.get(key).get()),
                                             defaultArray);
         }},
        {"getMap", "map",
         [&](const CVariantMap& m, const String& key) {
             return answerOf<CVariantMap*>(m.getMap(key, defaultMap),
                                           tryCast<CVariantMap>(m.get(key).get()), defaultMap);
         }},
    };
    for (const ReaderCase& reader : readers) {
        for (const StoredKind& kind : storedKinds) {
            SCOPED_TRACE(std::string(reader.label) + " of " + kind.key);
            const bool matches = std::string(kind.key) == reader.matchingKey;
            EXPECT_EQ(reader.read(*map, kind.key), matches ? Answer::Value : Answer::Default);
        }
        SCOPED_TRACE(std::string(reader.label) + " of an absent key");
        EXPECT_EQ(reader.read(*map, "absent"), Answer::Default);
    }
}

TEST(VariantTest, MapReadersGiveANullDefaultBackAsNull) {
    P<CVariantMap> map = mapOfEveryKind();
    // A null default comes back as null for a wrong kind ("map" read as an array) and for an
    // absent key alike.
    EXPECT_EQ(map->getArray("map", nullptr).get(), nullptr);
    EXPECT_EQ(map->getMap("absent", nullptr).get(), nullptr);
    // "null" holds a CVariantNull, which is not a string, so getString gives back the null String
    // default.
    EXPECT_TRUE(map->getString("null", null)->isNull());
}

TEST(VariantTest, AnInt64SetIsReadAsInt64AndNotAsDouble) {
    P<CVariantMap> map = newVariantMap(__FILE__, __LINE__);
    map->setInt64("n", std::numeric_limits<int64_t>::min());
    // The int64 minimum is not converted to a double: getDouble falls back to 0.5.
    EXPECT_EQ(map->getDouble("n", 0.5), 0.5);
    EXPECT_EQ(map->getInt64("n", 0), std::numeric_limits<int64_t>::min());
}

TEST(VariantTest, TypedSettersStoreTheirKind) {
    P<CVariantMap> map = newVariantMap(__FILE__, __LINE__);
    map->setString("s", "text");
    map->setBool("b", false);
    map->setDouble("d", -0.5);
    map->setInt64("i", 7);
    EXPECT_NE(tryCast<CVariantString>(map->get("s").get()), nullptr);
    EXPECT_EQ(utf8(map->getString("s", "")), "text");
    EXPECT_NE(tryCast<CVariantBoolean>(map->get("b").get()), nullptr);
    EXPECT_FALSE(map->getBool("b", true));
    EXPECT_NE(tryCast<CVariantDouble>(map->get("d").get()), nullptr);
    EXPECT_EQ(map->getDouble("d", 0), -0.5);
    EXPECT_NE(tryCast<CVariantInt64>(map->get("i").get()), nullptr);
    EXPECT_EQ(map->getInt64("i", 0), 7);
}

TEST(VariantTest, AnInt32IsReachedOnlyThroughGet) {
    P<CVariantMap> map = mapOfEveryKind();
    // getInt64 does not widen the stored int32 42, so it gives -1. Only get() with a cast to
    // CVariantInt32 reaches the value.
    EXPECT_EQ(map->getInt64("int32", -1), -1);
    EXPECT_EQ(cast<CVariantInt32>(map->get("int32").get())->getValue(), 42);
}

// ---------------------------------------------------------------------------
// Map: keys, replacing and removing

TEST(VariantTest, KeysComeInCodePointOrderWithUpperCaseFirst) {
    P<CVariantMap> map = newVariantMap(__FILE__, __LINE__);
    // Keys sort by code point: 'B' (66) comes before 'a' (97) and 'b' (98).
    for (const char* key : {"b", "a", "B"}) map->setBool(key, true);
    EXPECT_EQ(keysOf(*map), (std::vector<std::string>{"B", "a", "b"}));

    for (const char16_t* key : {u"ab", u"\u00e9", u"", u"Z"}) map->setBool(key, true);
    // The empty key sorts first. 'Z' (90) lands between "B" and "a", "ab" follows its prefix "a",
    // and é (U+00E9) sorts after every ASCII key.
    EXPECT_EQ(keysOf(*map), (std::vector<std::string>{"", "B", "Z", "a", "ab", "b", "\u00e9"}));
}

TEST(VariantTest, KeysOfDifferentEncodingsWithTheSameCharactersAreOneKey) {
    P<CVariantMap> map = newVariantMap(__FILE__, __LINE__);
    // Latin-1 byte E9, the UTF-16 literal é and UTF-8 bytes C3 A9 are the same "café". The second
    // set therefore replaces 1 with 2 under one key, and a lookup through the UTF-8 form finds it.
    map->setInt64(stringFromLatin1("caf\xe9"), 1);
    map->setInt64(String(u"caf\u00e9"), 2);
    EXPECT_EQ(keysOf(*map).size(), 1u);
    EXPECT_EQ(map->getInt64(stringFromUTF8("caf\xc3\xa9"), 0), 2);
}

TEST(VariantTest, SettingAKeyTwiceKeepsOneEntryWithTheSecondValueAndReleasesTheFirst) {
    P<CVariantMap> map = newVariantMap(__FILE__, __LINE__);
    P<IVariant> first = variant<CVariantInt64>(1LL);
    P<IVariant> second = variant<CVariantString>(String("two"));
    map->set("k", first);
    // 2 = the test's pointer plus the map's reference. After the replacement, first drops back to
    // 1 and second rises to 2.
    EXPECT_EQ(refCountOf(first), 2);
    map->set("k", second);
    EXPECT_EQ(keysOf(*map), std::vector<std::string>{"k"});
    EXPECT_EQ(map->get("k").get(), second.get());
    EXPECT_EQ(refCountOf(first), 1);
    EXPECT_EQ(refCountOf(second), 2);
}

TEST(VariantTest, RemovingAnAbsentKeyAnswersZeroAndChangesNothing) {
    P<CVariantMap> map = newVariantMap(__FILE__, __LINE__);
    P<IVariant> value = variant<CVariantBoolean>(true);
    map->set("present", value);
    // remove returns how many entries it took out: 0 for an absent key and for "Present", which
    // differs only in case.
    EXPECT_EQ(map->remove("absent"), 0);
    EXPECT_EQ(map->remove("Present"), 0);
    EXPECT_EQ(keysOf(*map), std::vector<std::string>{"present"});
    EXPECT_EQ(map->get("present").get(), value.get());

    // The first removal returns 1 and releases the map's reference, bringing the count to 1.
    // Removing again returns 0.
    EXPECT_EQ(map->remove("present"), 1);
    EXPECT_FALSE(map->contains("present"));
    EXPECT_EQ(map->get("present").get(), nullptr);
    EXPECT_EQ(refCountOf(value), 1);
    EXPECT_EQ(map->remove("present"), 0);
}

TEST(VariantTest, ContainsAndGetAreCaseSensitive) {
    P<CVariantMap> map = newVariantMap(__FILE__, __LINE__);
    map->setBool("Key", true);
    // Only an exact match is found: a different case, a prefix ("Ke") and a trailing space all
    // miss.
    EXPECT_TRUE(map->contains("Key"));
    EXPECT_FALSE(map->contains("key"));
    EXPECT_EQ(map->get("key").get(), nullptr);
    EXPECT_FALSE(map->contains("Ke"));
    EXPECT_FALSE(map->contains("Key "));
}

TEST(VariantTest, GetKeysIsASnapshot) {
    P<CVariantMap> map = newVariantMap(__FILE__, __LINE__);
    map->setBool("a", true);
    map->setBool("c", true);
    // The keys array is a copy taken at this moment. The later insert of "b" and removal of "a"
    // leave it holding "a" and "c".
    WArray<IString> keys = map->getKeys();
    map->setBool("b", true);
    map->remove("a");
    ASSERT_EQ(keys.getSize(), 2);
    EXPECT_EQ(utf8(String(keys.get(0))), "a");
    EXPECT_EQ(utf8(String(keys.get(1))), "c");
    EXPECT_EQ(newVariantMap(__FILE__, __LINE__)->getKeys().getSize(), 0);
}

TEST(VariantTest, ANullValueIsStoredAsAVariantNull) {
    P<CVariantMap> map = newVariantMap(__FILE__, __LINE__);
    // A null pointer is stored as a CVariantNull object, so contains reports the key and the text
    // shows "null".
    map->set("k", nullptr);
    ASSERT_TRUE(map->contains("k"));
    EXPECT_NE(tryCast<CVariantNull>(map->get("k").get()), nullptr);
    EXPECT_EQ(utf8(map->toText()), "Key: k\nValue: null\n");

    P<CVariantArray> array = newArray();
    array->add(nullptr);
    ASSERT_EQ(array->getSize(), 1);
    EXPECT_NE(tryCast<CVariantNull>(array->get(0).get()), nullptr);
    // The array likewise wraps null in a CVariantNull, and a clone of the array still writes it as
    // "null".
    EXPECT_EQ(utf8(array->clone()->toText()), "null");
}

TEST(VariantTest, GetStringOfANullValueGivesTheDefault) {
    P<CVariantMap> map = newVariantMap(__FILE__, __LINE__);
    map->set("k", variant<CVariantNull>());
    // A null value is not a string, so getString gives the caller's default.
    EXPECT_EQ(utf8(map->getString("k", "fallback")), "fallback");
}

// ---------------------------------------------------------------------------
// Array

TEST(VariantTest, ArrayKeepsElementsInOrderAndSharesThem) {
    P<IVariant> shared = variant<CVariantString>(String("x"));
    P<CVariantArray> array = arrayOf(variant<CVariantInt64>(1LL), shared, shared);
    EXPECT_EQ(array->getSize(), 3);
    EXPECT_EQ(array->get(1).get(), shared.get());
    EXPECT_EQ(array->get(2).get(), shared.get());
    // 3 = the test's pointer plus the two array slots that share it. Dropping the array releases
    // both slots at once.
    EXPECT_EQ(refCountOf(shared), 3);
    array = nullptr;
    EXPECT_EQ(refCountOf(shared), 1);
}

TEST(VariantTest, ArrayReadersAnswerTheirKindAndTheDefaultOtherwise) {
    P<CVariantMap> inner = newVariantMap(__FILE__, __LINE__);
    P<CVariantMap> defaultMap = newVariantMap(__FILE__, __LINE__);
    P<CVariantArray> array = arrayOf(variant<CVariantInt64>(-5LL), variant<CVariantInt32>(6),
                                     variant<CVariantString>(String("7")), P<IVariant>(inner),
                                     variant<CVariantNull>(), variant<CVariantDouble>(8.0));
    // Each reader answers only for its own kind: getInt64 only at index 0 (not the int32 at 1 or
    // the double 8.0 at 5), getString only at index 2, and getMap only at index 3.
    const struct {
        int index;
        int64_t int64;
        const char* string;
        bool isMap;
    } expected[] = {
        {0, -5, "default", false}, {1, -1, "default", false}, {2, -1, "7", false},
        {3, -1, "default", true},  {4, -1, "default", false}, {5, -1, "default", false},
        // Outside the array: the underlying array answers null.
        {-1, -1, "default", false}, {6, -1, "default", false}, {1000, -1, "default", false},
    };
    for (const auto& e : expected) {
        SCOPED_TRACE(testing::Message() << "index " << e.index);
        EXPECT_EQ(array->getInt64(e.index, -1), e.int64);
        EXPECT_EQ(utf8(array->getString(e.index, "default")), e.string);
        EXPECT_EQ(array->getMap(e.index, defaultMap).get(),
                  e.isMap ? inner.get() : defaultMap.get());
    }
    // get with an index outside 0..5 gives null instead of throwing, which is why the readers fall
    // back to their defaults there.
    EXPECT_EQ(array->get(-1).get(), nullptr);
    EXPECT_EQ(array->get(6).get(), nullptr);
}

// ---------------------------------------------------------------------------
// Container texts

TEST(VariantTest, ContainerTexts) {
    // An empty array and an empty map both write an empty text.
    EXPECT_TRUE(newArray()->toText()->isEmpty());
    EXPECT_TRUE(newVariantMap(__FILE__, __LINE__)->toText()->isEmpty());

    // Array elements are joined with ", ", with no brackets or trailing separator.
    EXPECT_EQ(utf8(arrayOf(variant<CVariantInt32>(1), variant<CVariantInt32>(2))->toText()), "1, 2");
    EXPECT_EQ(utf8(arrayOf(variant<CVariantString>(String("one")))->toText()), "one");

    P<CVariantMap> map = newVariantMap(__FILE__, __LINE__);
    map->setBool("k", true);
    // Each map entry is written as "Key: k\nValue: v\n".
    EXPECT_EQ(utf8(map->toText()), "Key: k\nValue: true\n");

    // Keys and strings go in as they are; nested containers give their own texts.
    P<CVariantMap> nested = newVariantMap(__FILE__, __LINE__);
    nested->setString("inner \"key\"", u"\u20ac, \"x\"");
    nested->set("list", arrayOf(variant<CVariantInt64>(3LL), variant<CVariantNull>(),
                                P<IVariant>(arrayOf(variant<CVariantBoolean>(false)))));
    nested->set("A", map);
    // "A" comes first because upper case sorts before lower. Its value, a map, ends with its own
    // newline, giving "\n\n". The nested array is flattened to "false", so the list writes "3,
    // null, false".
    EXPECT_EQ(utf8(nested->toText()),
              "Key: A\nValue: Key: k\nValue: true\n\n"
              "Key: inner \"key\"\nValue: \u20ac, \"x\"\n"
              "Key: list\nValue: 3, null, false\n");
}

// ---------------------------------------------------------------------------
// Deep copies

TEST(VariantTest, CloningAMapCopiesItsArraysDeeply) {
    P<CVariantMap> source = newVariantMap(__FILE__, __LINE__);
    source->set("list", arrayOf(variant<CVariantInt64>(1LL)));
    // clone returns IVariant; cast gives the map back so its typed readers can be used.
    P<CVariantMap> copy = cast<CVariantMap>(source->clone().get());
    ASSERT_NE(copy.get(), source.get());

    P<CVariantArray> copiedList = copy->getArray("list", nullptr);
    ASSERT_TRUE(copiedList);
    EXPECT_NE(copiedList.get(), source->getArray("list", nullptr).get());
    copiedList->add(variant<CVariantInt64>(2LL));
    // Adding to the copied list leaves the source's list at one element, so the list was copied
    // and not shared.
    EXPECT_EQ(source->getArray("list", nullptr)->getSize(), 1);

    source->getArray("list", nullptr)->add(variant<CVariantNull>());
    source->setInt64("new", 1);
    // Changes made to the source after cloning (a null added to its list, a new key) are absent
    // from the copy, whose list reads "1, 2" from its own add.
    EXPECT_EQ(utf8(copy->toText()), "Key: list\nValue: 1, 2\n");
}

TEST(VariantTest, CloneCopiesEveryLevelAndKeepsKindsValuesAndOrder) {
    P<CVariantMap> leaf = newVariantMap(__FILE__, __LINE__);
    leaf->setDouble("d", 0.5);
    P<CVariantMap> source = mapOfEveryKind();
    source->set("nested", arrayOf(P<IVariant>(leaf), variant<CVariantInt32>(3)));

    P<IVariant> copy = source->clone();
    // Equal texts show that the copy keeps every kind, value and key order of the source.
    EXPECT_TRUE(copy->toText() == source->toText());
    P<CVariantMap> copyMap = cast<CVariantMap>(copy.get());
    EXPECT_EQ(keysOf(*copyMap), keysOf(*source));
    for (const StoredKind& kind : storedKinds) {
        SCOPED_TRACE(kind.key);
        if (std::string(kind.key) == "string") continue;  // a string clone shares only its String
        EXPECT_NE(copyMap->get(kind.key).get(), source->get(kind.key).get());
    }
    // A string clone shares its String, so both maps return the same String object.
    EXPECT_EQ(copyMap->getString("string", "").get(), source->getString("string", "").get());

    // The leaf map inside the copied array at index 0 is itself a new map. Setting "d" to 9.0
    // there leaves the original at 0.5.
    P<CVariantMap> copiedLeaf = copyMap->getArray("nested", nullptr)->getMap(0, nullptr);
    ASSERT_TRUE(copiedLeaf);
    EXPECT_NE(copiedLeaf.get(), leaf.get());
    copiedLeaf->setDouble("d", 9.0);
    EXPECT_EQ(leaf->getDouble("d", 0), 0.5);
    // The int32 inside the copied array stays an int32.
    EXPECT_NE(tryCast<CVariantInt32>(copyMap->getArray("nested", nullptr)->get(1).get()), nullptr);
}

TEST(VariantTest, CloningAnArrayCopiesEachElement) {
    P<CVariantMap> inner = newVariantMap(__FILE__, __LINE__);
    P<CVariantArray> source = arrayOf(P<IVariant>(inner), variant<CVariantUInt64>(9ULL));
    P<CVariantArray> copy = cast<CVariantArray>(source->clone().get());
    ASSERT_EQ(copy->getSize(), 2);
    // The inner map is copied, not shared. The UInt64 keeps its value 9, and adding to the copy
    // leaves the source at 2 elements.
    EXPECT_NE(copy->get(0).get(), inner.get());
    EXPECT_NE(tryCast<CVariantMap>(copy->get(0).get()), nullptr);
    EXPECT_EQ(cast<CVariantUInt64>(copy->get(1).get())->getValue(), 9ULL);
    copy->add(variant<CVariantNull>());
    EXPECT_EQ(source->getSize(), 2);
    // Cloning an empty array gives an empty array.
    EXPECT_TRUE(newArray()->clone()->toText()->isEmpty());
}

TEST(VariantTest, TheCopyingConstructorMakesANewObjectWithItsOwnCount) {
    P<CVariantMap> source = newVariantMap(__FILE__, __LINE__);
    source->setInt64("n", 1);
    P<CVariantMap> extra = source;  // a second reference to the source
    // Builds from *source with the copying constructor. The new map has count 1 while the source
    // stays at 2 (source and extra), so the source's count is not copied.
    P<CVariantMap> copy = createObject<CVariantMap>(__FILE__, __LINE__, *source);
    EXPECT_EQ(copy->getRefCount(), 1);
    EXPECT_EQ(source->getRefCount(), 2);
    EXPECT_EQ(copy->getInt64("n", 0), 1);
    // The element under "n" is a new variant with the same value, not the source's own.
    EXPECT_NE(copy->get("n").get(), source->get("n").get());
}

TEST(VariantTest, NewVariantMapIsEmptyAndOwnedByThePointer) {
    P<CVariantMap> map = newVariantMap(__FILE__, __LINE__);
    // The returned pointer is the only reference, and the new map has no keys, not even the empty
    // one.
    EXPECT_EQ(map->getRefCount(), 1);
    EXPECT_EQ(map->getKeys().getSize(), 0);
    EXPECT_FALSE(map->contains(""));
}

TEST(VariantTest, OneVariantMayBeSharedByMapAndArray) {
    P<IVariant> shared = variant<CVariantInt64>(5LL);
    P<CVariantMap> map = newVariantMap(__FILE__, __LINE__);
    map->set("a", shared);
    map->set("b", shared);
    P<CVariantArray> array = arrayOf(shared);
    // 4 = the test's pointer, map keys "a" and "b", and the single array slot.
    EXPECT_EQ(refCountOf(shared), 4);
    map->remove("a");
    map = nullptr;
    array = nullptr;
    // Removing "a" and dropping the map and the array release the other three references, leaving
    // only the test's own.
    EXPECT_EQ(refCountOf(shared), 1);
}

} // namespace
} // namespace peru::test
