/*
 * Checks the String value wrapper around IString objects. Default and null construction use shared
 * empty and null objects. Constant arrays are wrapped in place, while writable buffers and plain
 * pointers are copied. Appending, concatenation, substring and replace give new objects instead of
 * changing shared ones, and copies, self-assignment and moves always leave a String pointing at an
 * object.
 */
#include <gtest/gtest.h>

#include <string>

#include "peru/CCPString.h"
#include "peru/CString.h"
#include "peru/String.h"

namespace peru {
namespace {

// A default String is the shared empty object, which is not null. Each of the three null forms
// gives the shared null object, which also reports empty, and equality treats empty and null text
// as equal.
TEST(StringValue, DefaultIsEmptyNullIsNull) {
    const String empty;
    EXPECT_TRUE(empty->isEmpty());
    EXPECT_FALSE(empty->isNull());
    EXPECT_EQ(getEmptyString(), empty.get());
    const String fromTag(null);
    const String fromPointer(static_cast<IString*>(nullptr));
    const String fromP{P<IString>()};
    for (const String* s : {&fromTag, &fromPointer, &fromP}) {
        EXPECT_TRUE((*s)->isNull());
        EXPECT_TRUE((*s)->isEmpty());
        EXPECT_EQ(getNullString(), s->get());
    }
    EXPECT_TRUE(empty == fromTag);
}

// Which rule applies follows from the argument type: a const array keeps its address as the data,
// while a writable array and a bare pointer are copied. So changing buffer[0] afterwards leaves
// the String at "buffer".
TEST(StringValue, LiteralIsWrappedBufferIsCopied) {
    const String literal("literal");
    EXPECT_EQ(ENCODING_CODE_PAGE, literal->getEncodingId());
    static const char stable[] = "stable";
    EXPECT_EQ(static_cast<const void*>(stable), String(stable).getData());

    char buffer[8] = "buffer";
    const String copied(buffer);
    buffer[0] = 'X';
    EXPECT_STREQ("buffer", static_cast<const char*>(copied.getData()));

    // Text behind a plain pointer may not outlive the string: it is copied.
    std::string temporary = "temporary";
    const String fromPointer(temporary.c_str());
    temporary[0] = 'X';
    EXPECT_STREQ("temporary", static_cast<const char*>(fromPointer.getData()));
}

// The same rules hold for char16_t. A const array is wrapped as UTF-16, a null pointer maps to a
// separate shared null object for wide text, and a writable array is copied.
TEST(StringValue, WideTexts) {
    static const char16_t literal[] = u"wide";
    const String wrapped(literal);
    EXPECT_EQ(static_cast<const void*>(literal), wrapped.getData());
    EXPECT_EQ(ENCODING_UTF16, wrapped->getEncodingId());
    const String nullWide(static_cast<const char16_t*>(nullptr));
    EXPECT_TRUE(nullWide->isNull());
    EXPECT_EQ(0, nullWide->getLength());
    EXPECT_EQ(getNullWCharString(), nullWide.get());
    char16_t buffer[] = u"copy";
    const String copied(buffer);
    buffer[0] = u'X';
    EXPECT_EQ(u'c', copied->charAt(0));
}

// Appending must not change the shared null object: text gets a new object, and a fresh
// String(null) is still null afterwards.
TEST(StringValue, AppendingToNullMakesANewNonNullString) {
    String text(null);
    text += "x";
    EXPECT_FALSE(text->isNull());
    EXPECT_TRUE(text == String("x"));
    EXPECT_TRUE(String(null)->isNull());
}

// Appending replaces the String's object instead of editing it in place. So the copy, which shares
// the old object, keeps "abc", and mixed eight-bit and wide parts compare equal.
TEST(StringValue, CopyKeepsOldTextWhenOtherIsExtended) {
    String first("abc");
    const String copy = first;
    first += u"def";
    EXPECT_TRUE(copy == String("abc"));
    EXPECT_TRUE(first == String("abcdef"));
}

// Assigning through a reference to itself must keep the very same object pointer.
TEST(StringValue, SelfAssignmentKeepsTheObject) {
    String text("self");
    const IString* object = text.get();
    String& alias = text;
    text = alias;
    EXPECT_EQ(object, text.get());
    EXPECT_TRUE(text == String("self"));
}

// Each byte of eight-bit text becomes the code unit of the same value, so the byte 0xE4 comes out
// as 0xE4 on either side of the operator.
TEST(StringValue, OperatorsReadEightBitTextAsLatin1) {
    const String appended = String(u"a") + "\xE4";
    EXPECT_EQ(0xE4, appended->charAt(1));
    const String prepended = "\xE4" + String(u"b");
    EXPECT_EQ(0xE4, prepended->charAt(0));
    const String wide = u"x" + String("y");
    EXPECT_TRUE(wide == String("xy"));
    EXPECT_TRUE(String("ab") + String(u"cd") == String("abcd"));
}

TEST(StringValue, SubstringAndReplace) {
    // A length of -1 runs to the end, so "abc" from index 1 gives "bc".
    EXPECT_TRUE(String("abc").substring(1, -1) == String("bc"));
    // Every occurrence is replaced, here both "%X%".
    EXPECT_TRUE(String("a%X%b%X%").replace("%X%", "-") == String("a-b-"));
    EXPECT_TRUE(String(u"%FILE% missing").replace(String("%FILE%"), String(u"a.txt")) ==
                String("a.txt missing"));
}

// After a move the source is left with a non-null object, not an empty pointer.
TEST(StringValue, MovedFromStringStillHoldsAString) {
    String source("moved");
    String target = std::move(source);
    EXPECT_TRUE(target == String("moved"));
    EXPECT_NE(nullptr, source.get());
}

} // namespace
} // namespace peru
