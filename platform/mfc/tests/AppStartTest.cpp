// MFC's start as the program's main, run as a separate program: InitInstance
// answering FALSE runs ExitInstance once and ends with its code; otherwise Run
// pumps until WM_QUIT and the program ends with the quit code.

#include <gtest/gtest.h>

#include "probeRunner.h"

namespace {

struct StartCase {
    const char* argument;
    const char* output;
    int exitCode;
};

const StartCase START_CASES[] = {
    {"refuse", "InitInstance refuse\nExitInstance main window destroyed\n", 0},
    {"quit", "InitInstance quit\nRun\nExitInstance main window alive\n", 5},
};

TEST(AppStart, InitInstanceDecidesBetweenRunAndExitInstance) {
    for (const StartCase& c : START_CASES) {
        const mfctest::ProbeOutcome outcome = mfctest::runProbe(MFC_START_PROBE, c.argument);
        EXPECT_EQ(outcome.output, c.output) << c.argument;
        EXPECT_EQ(outcome.exitCode, c.exitCode) << c.argument;
    }
}

} // namespace
