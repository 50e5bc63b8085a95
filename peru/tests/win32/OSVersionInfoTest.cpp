// The OS version value: printed as its four numbers, its name kept apart.

#include <gtest/gtest.h>

#include "peru/COSVersionInfo.h"
#include "sysRootTestSupport.h"

namespace peru {
namespace {

TEST(OSVersionInfoTest, printsTheNumbersAndKeepsTheName) {
    const COSVersionInfo version(String("Debian GNU/Linux 12 (bookworm)"), 6, 1, 0, 7601);
    EXPECT_EQ(test::utf8Of(version.toString()), "6.1.0.7601");
    EXPECT_EQ(test::utf8Of(version.name), "Debian GNU/Linux 12 (bookworm)");
    const COSVersionInfo copy = version;
    EXPECT_EQ(test::utf8Of(copy.toString()), "6.1.0.7601");
    EXPECT_EQ(test::utf8Of(copy.name), "Debian GNU/Linux 12 (bookworm)");
}

} // namespace
} // namespace peru
