/*
 * Checks the Windows GUID wrapper from end to end. Text is parsed into the system GUID structure
 * and printed back braced and in upper case. Malformed text is refused both by tryParse, which
 * returns null, and by the factory, which throws a CException. Fresh GUIDs are unique and equal
 * their own text, and equals throws CCastError when given another IGUID implementation.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "peru/CCastError.h"
#include "peru/CException.h"
#include "peru/CObject.h"
#include "peru/IGUIDFactory.h"
#include "peru/createObject.h"
#include "peru/stringConv.h"
#include "peru/win32/CGUID.h"
#include "timeZoneTestSupport.h"

namespace peru::win32 {
namespace {

using test::utf8;

// The first three groups become Data1, Data2 and Data3 as numbers, while the last two groups fill
// the eight Data4 bytes in text order, so "8899" and "aabbccddeeff" give 0x88 through 0xFF.
TEST(GUIDTest, ParsedFieldsFollowTheSystemStructure) {
    CGUID guid(String(u"{00112233-4455-6677-8899-aabbccddeeff}"));
    const GUID value = guid.getGUID();
    EXPECT_EQ(value.Data1, 0x00112233u);
    EXPECT_EQ(value.Data2, 0x4455);
    EXPECT_EQ(value.Data3, 0x6677);
    const BYTE data4[8] = {0x88, 0x99, 0xAA, 0xBB, 0xCC, 0xDD, 0xEE, 0xFF};
    for (int i = 0; i < 8; ++i) EXPECT_EQ(value.Data4[i], data4[i]) << i;
    EXPECT_EQ(utf8(guid.toString()), "{00112233-4455-6677-8899-AABBCCDDEEFF}");
}

struct ParseCase {
    const char* text;
    const char* printed;  // null: not a GUID
};

// Braces are optional but must come as one matching pair, the hyphens and all 32 hex digits are
// required, and either case is read; every accepted form prints braced and in upper case.
const ParseCase parseCases[] = {
    {"{0a1b2c3d-4e5f-6071-8293-a4b5c6d7e8f9}", "{0A1B2C3D-4E5F-6071-8293-A4B5C6D7E8F9}"},
    {"0A1B2C3D-4E5F-6071-8293-A4B5C6D7E8F9", "{0A1B2C3D-4E5F-6071-8293-A4B5C6D7E8F9}"},
    {"{0a1b2c3d-4e5f-6071-8293-a4b5c6d7e8f9", nullptr},  // opening brace without its closing one
    {"0a1b2c3d-4e5f-6071-8293-a4b5c6d7e8f9}", nullptr},
    {"{{0a1b2c3d-4e5f-6071-8293-a4b5c6d7e8f9}}", nullptr},
    {"0a1b2c3d4e5f60718293a4b5c6d7e8f9", nullptr},
    {"0a1b2c3d-4e5f-6071-8293-a4b5c6d7e8fg", nullptr},
    {"0a1b2c3d-4e5f-6071-8293-a4b5c6d7e8f", nullptr},
    {"", nullptr},
    {"{}", nullptr},
    {"{", nullptr},
};

TEST(GUIDTest, ParsesTheTextFormsAndRefusesTheRest) {
    const P<IGUIDFactory>& factory = getGUIDFactory();
    // tryParse is a member function, so a freshly created GUID serves only as the object to call
    // it on.
    const P<IGUID> any = factory->createGUID();
    for (const ParseCase& c : parseCases) {
        SCOPED_TRACE(c.text);
        const String text = stringFromUTF8(c.text);
        const P<IGUID> parsed = any->tryParse(text);
        if (!c.printed) {
            EXPECT_FALSE(parsed);
            try {
                factory->createGUIDFromString(text);
                ADD_FAILURE() << "no error";
            } catch (const CException& error) {
                // The factory reports every refused text with this same message and title, without
                // naming the input.
                EXPECT_EQ(utf8(error.getMessage()), "Error create GUID");
                EXPECT_EQ(utf8(error.getTitle()), "OS Error");
            }
            continue;
        }
        ASSERT_TRUE(parsed);
        EXPECT_EQ(utf8(parsed->toString()), c.printed);
        // The factory and tryParse must accept the same texts and print the same result.
        EXPECT_EQ(utf8(factory->createGUIDFromString(text)->toString()), c.printed);
    }
}

TEST(GUIDTest, NewGUIDsDifferAndEqualTheirOwnText) {
    const P<IGUIDFactory>& factory = getGUIDFactory();
    std::set<std::string> seen;
    for (int i = 0; i < 100; ++i) {
        const P<IGUID> guid = factory->createGUID();
        // insert reports false in second on a repeat, so any duplicate among the 100 texts fails
        // here.
        EXPECT_TRUE(seen.insert(utf8(guid->toString())).second);
        EXPECT_TRUE(guid->equals(factory->createGUIDFromString(guid->toString())));
        EXPECT_TRUE(guid->equals(guid));
    }
    EXPECT_FALSE(factory->createGUID()->equals(factory->createGUID()));
}

// Another implementation of the interface cannot be compared.
class CForeignGUID : public CObject, public virtual IGUID {
public:
    String toString() const override { return u"{00000000-0000-0000-0000-000000000000}"; }
    bool equals(const P<IGUID>&) const override { return false; }
    P<IGUID> tryParse(const String&) const override { return nullptr; }
};

TEST(GUIDTest, ComparingWithAForeignImplementationIsACastError) {
    const P<IGUID> ours = getGUIDFactory()->createGUIDFromString(u"00000000-0000-0000-0000-000000000000");
    const P<IGUID> foreign = createObject<CForeignGUID>(__FILE__, __LINE__);
    EXPECT_THROW(ours->equals(foreign), CCastError);
}

} // namespace
} // namespace peru::win32
