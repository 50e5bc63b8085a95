/*
 * Checks the message, title, what() text and clone of CHResultException for several HRESULT
 * values.
 */
#include <gtest/gtest.h>

#include <string>

#include "peru/win32/CHResultException.h"
#include "peru/win32/win32Errors.h"
#include "timeZoneTestSupport.h"

namespace peru::win32 {
namespace {

using test::utf8;

struct HResultCase {
    uint32_t result;
    std::string message;
};

TEST(HResultExceptionTest, MessageNamesTheResultAndTheWindowsErrorText) {
    // The expected text is read from the system at run time, so the test follows the OS language;
    // it must be a single non-empty line.
    const std::string accessDenied = utf8(getSystemErrorText(5));
    ASSERT_FALSE(accessDenied.empty());
    ASSERT_EQ(accessDenied.find('\n'), std::string::npos);
    // Only values with the failure bit set and the Win32 facility, like 0x80070005, get the system
    // text after " - "; the number is printed in lower-case hex without padding.
    const HResultCase cases[] = {
        {0x80070005, "HRESULT(0x80070005) - " + accessDenied},
        {0x80004005, "HRESULT(0x80004005)"},
        {0x00070005, "HRESULT(0x70005)"},          // success bit: no Windows error
        {0x8007FFFF, "HRESULT(0x8007ffff)"},       // a code without text
        {0x0, "HRESULT(0x0)"},
    };
    for (const HResultCase& c : cases) {
        const CHResultException error(static_cast<HRESULT>(c.result));
        EXPECT_EQ(utf8(error.getMessage()), c.message);
        EXPECT_EQ(utf8(error.getTitle()), "HRESULT Exception");
        EXPECT_NE(std::string(error.what()).find(c.message), std::string::npos);
    }
}

TEST(HResultExceptionTest, CloneKeepsTheTexts) {
    const CHResultException error(static_cast<HRESULT>(0x80070005));
    const P<CException> copy = error.clone();
    EXPECT_EQ(utf8(copy->getMessage()), utf8(error.getMessage()));
    EXPECT_EQ(utf8(copy->getTitle()), "HRESULT Exception");
}

} // namespace
} // namespace peru::win32
