// A real MFC program over wxWidgets on the display: wxWidgets starts once
// although the program starts it twice, the program ends with its quit code,
// and an error logged at clean-up goes to the log target of the program
// instead of a box that would wait for a click.

#include <gtest/gtest.h>

#include "probeRunner.h"
#include "win32/wx/test/guiTestEnvironment.h"

namespace {

TEST(GuiAppStart, WxStartsOnceAndCleanUpOpensNoLogBox) {
    REQUIRE_DISPLAY();
    const mfctest::ProbeOutcome outcome = mfctest::runProbe(MFC_WX_START_PROBE, "");
    EXPECT_EQ(outcome.exitCode, 3) << outcome.output;
    EXPECT_NE(outcome.output.find("second start adopts: yes\n"), std::string::npos) << outcome.output;
    EXPECT_NE(outcome.output.find("wx apps made 1, started 1\n"), std::string::npos) << outcome.output;
    EXPECT_NE(outcome.output.find("probe error at clean-up"), std::string::npos) << outcome.output;
}

} // namespace
