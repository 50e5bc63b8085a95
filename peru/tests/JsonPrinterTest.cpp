// CJsonPrinter: compact and pretty forms, key order, escaping, numbers of
// every variant kind, and trees that come back unchanged through the parser.

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "peru/CJsonParser.h"
#include "peru/CJsonPrinter.h"
#include "peru/CVariantArray.h"
#include "peru/CVariantBoolean.h"
#include "peru/CVariantDouble.h"
#include "peru/CVariantInt32.h"
#include "peru/CVariantInt64.h"
#include "peru/CVariantMap.h"
#include "peru/CVariantNull.h"
#include "peru/CVariantString.h"
#include "peru/CVariantUInt64.h"
#include "peru/createObject.h"
#include "peru/stringConv.h"

namespace peru::test {
namespace {

// Converts to UTF-8 and copies exactly getByteLength bytes, so the printed text can be compared
// byte for byte with the expected literals.
std::string utf8Of(const String& text) {
    const String bytes = toUTF8Encoding(text);
    return std::string(static_cast<const char*>(bytes.getData()), bytes->getByteLength());
}

// Forwards the constructor arguments to createObject and returns the new object as a P<IVariant>,
// so variants of any kind fit one container type.
template <class Kind, class... Args>
P<IVariant> variant(Args&&... args) {
    return createObject<Kind>(__FILE__, __LINE__, std::forward<Args>(args)...);
}

// The fold expression adds the elements left to right; an empty pack yields an empty array.
template <class... Elements>
P<CVariantArray> arrayOf(Elements... elements) {
    P<CVariantArray> array = createObject<CVariantArray>(__FILE__, __LINE__);
    (array->add(elements), ...);
    return array;
}

// Uses a new printer for each call; pretty selects the multi-line form with tab indentation.
std::string printed(const P<IVariant>& value, bool pretty = false) {
    P<CJsonPrinter> printer = createObject<CJsonPrinter>(__FILE__, __LINE__, pretty);
    return utf8Of(printer->printValue(value));
}

// "b" is set before "a", so the a-first output below shows keys printed in order, not in insertion
// order.
P<CVariantMap> sampleObject() {
    P<CVariantMap> object = newVariantMap(__FILE__, __LINE__);
    object->set(String("b"), arrayOf(variant<CVariantBoolean>(true), variant<CVariantString>(String("x"))));
    object->setInt64(String("a"), 1);
    return object;
}

TEST(JsonPrinterTest, CompactAndPrettyForms) {
    EXPECT_EQ("{\"a\":1,\"b\":[true,\"x\"]}", printed(sampleObject()));
    EXPECT_EQ("{\n\t\"a\": 1,\n\t\"b\": [\n\t\ttrue,\n\t\t\"x\"\n\t]\n}", printed(sampleObject(), true));
    EXPECT_EQ("{}", printed(newVariantMap(__FILE__, __LINE__)));
    EXPECT_EQ("[]", printed(arrayOf()));
    // In the pretty form, empty containers still get their opening line, an empty line and the
    // closing bracket.
    EXPECT_EQ("{\n\n}", printed(newVariantMap(__FILE__, __LINE__), true));
    EXPECT_EQ("[\n\n]", printed(arrayOf(), true));
}

TEST(JsonPrinterTest, IndentationReturnsAfterEachValue) {
    P<CJsonPrinter> printer = createObject<CJsonPrinter>(__FILE__, __LINE__, true);
    const std::string first = utf8Of(printer->printValue(sampleObject()));
    // Printing twice with one printer must give identical text, so the indentation depth has to
    // return to zero after each value.
    EXPECT_EQ(first, utf8Of(printer->printValue(sampleObject())));
}

TEST(JsonPrinterTest, KeysInAscendingOrder) {
    P<CVariantMap> object = newVariantMap(__FILE__, __LINE__);
    object->setInt64(String("b"), 1);
    object->setInt64(String("a"), 2);
    // 'B' (0x42) sorts before 'a' (0x61), so the expected order is by character code, not
    // case-folded.
    object->setInt64(String("B"), 3);
    EXPECT_EQ("{\"B\":3,\"a\":2,\"b\":1}", printed(object));
}

struct ScalarCase {
    P<IVariant> value;
    std::string text;
};

TEST(JsonPrinterTest, ScalarsOfEveryKind) {
    const double inf = std::numeric_limits<double>::infinity();
    // A null value prints as nothing. Infinity and NaN have no JSON number form and print as null.
    // Whole doubles keep ".0" so a parser reads them back as doubles.
    const ScalarCase cases[] = {
        {variant<CVariantString>(String(u"\"\\\t")), "\"\\\"\\\\\\t\""},
        {variant<CVariantString>(String(u"\b\f\n\r/\u00E9\U0001F600")), "\"\\b\\f\\n\\r/\u00E9\U0001F600\""},
        // Control characters without a short escape would make invalid JSON raw.
        {variant<CVariantString>(String(u"a\u0001\u001F")), "\"a\\u0001\\u001f\""},
        {variant<CVariantInt32>(-7), "-7"},
        {variant<CVariantInt64>(std::numeric_limits<long long>::min()), "-9223372036854775808"},
        {variant<CVariantUInt64>(std::numeric_limits<unsigned long long>::max()), "18446744073709551615"},
        {variant<CVariantBoolean>(false), "false"},
        {variant<CVariantNull>(), "null"},
        {nullptr, ""},
        // Doubles read back as the same double, never as an integer.
        {variant<CVariantDouble>(3.14159265), "3.14159265"},
        {variant<CVariantDouble>(1e20), "1e+20"},
        {variant<CVariantDouble>(100.0), "100.0"},
        {variant<CVariantDouble>(0.1), "0.1"},
        {variant<CVariantDouble>(-0.0), "-0.0"},
        {variant<CVariantDouble>(inf), "null"},
        {variant<CVariantDouble>(std::nan("")), "null"},
    };
    for (const ScalarCase& c : cases) EXPECT_EQ(c.text, printed(c.value));
}

// What the printer writes, the parser reads back as the same tree.
TEST(JsonPrinterTest, TreesSurviveParsingWhatWasPrinted) {
    P<CVariantMap> object = newVariantMap(__FILE__, __LINE__);
    // Values whose shortest decimal form is long or near the double limits; each must come back
    // bit-equal, not merely close.
    const double doubles[] = {0.1, 1.0 / 3, 100.0, 1e-300, DBL_MAX, DBL_MIN, -2.5e-7, 123456789012345678.0};
    P<CVariantArray> numbers = createObject<CVariantArray>(__FILE__, __LINE__);
    for (double d : doubles) numbers->add(variant<CVariantDouble>(d));
    object->set(String("doubles"), numbers);
    object->setInt64(String("max"), std::numeric_limits<int64_t>::max());
    object->setInt64(String("min"), std::numeric_limits<int64_t>::min());
    object->setString(String(u"k\u00E9y \"q\""), String(u"x\u0001\u007F\u00FF\u20AC\U0001F600\\/\t"));
    object->set(String("nested"), arrayOf(newVariantMap(__FILE__, __LINE__), arrayOf(), variant<CVariantNull>()));
    object->setBool(String("t"), true);

    // Both forms are checked, since the pretty printer adds whitespace the parser must skip.
    for (bool pretty : {false, true}) {
        P<CJsonPrinter> printer = createObject<CJsonPrinter>(__FILE__, __LINE__, pretty);
        const String text = printer->printValue(object);
        CJsonParser parser;
        P<IVariant> back = parser.parse(text);
        // Printing the parsed tree must reproduce the text exactly, so no kind, key or escape
        // changed along the way.
        EXPECT_EQ(utf8Of(text), printed(back, pretty));
        auto* map = dynamic_cast<CVariantMap*>(back.get());
        ASSERT_NE(nullptr, map);
        P<CVariantArray> backNumbers = map->getArray(String("doubles"), nullptr);
        ASSERT_NE(nullptr, backNumbers.get());
        ASSERT_EQ(static_cast<int>(std::size(doubles)), backNumbers->getSize());
        for (int i = 0; i < backNumbers->getSize(); ++i) {
            auto* number = dynamic_cast<CVariantDouble*>(backNumbers->get(i).get());
            ASSERT_NE(nullptr, number) << i;
            // Exact equality: a double printed with too few digits would read back as a
            // neighbouring value.
            EXPECT_EQ(doubles[i], number->getValue()) << i;
        }
        EXPECT_EQ(std::numeric_limits<int64_t>::max(), map->getInt64(String("max"), 0));
        EXPECT_EQ(std::numeric_limits<int64_t>::min(), map->getInt64(String("min"), 0));
        // String values are compared with ==, because EXPECT_EQ would need a printer for String.
        EXPECT_TRUE(map->getString(String(u"k\u00E9y \"q\""), String()) ==
                    String(u"x\u0001\u007F\u00FF\u20AC\U0001F600\\/\t"));
    }
}

} // namespace
} // namespace peru::test
