// MFC's start as the program's main, run as a separate program: InitInstance
// answering FALSE runs ExitInstance once and ends with its code; otherwise Run
// pumps until WM_QUIT and the program ends with the quit code.

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <string>

namespace {

struct Outcome {
    std::string output;
    int exitCode = -1;
};

Outcome runProbe(const std::string& argument) {
    Outcome outcome;
    const std::string command = std::string(MFC_START_PROBE) + " " + argument;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return outcome;
    char buffer[256];
    while (fgets(buffer, sizeof buffer, pipe)) outcome.output += buffer;
    const int status = pclose(pipe);
    if (WIFEXITED(status)) outcome.exitCode = WEXITSTATUS(status);
    return outcome;
}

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
        const Outcome outcome = runProbe(c.argument);
        EXPECT_EQ(outcome.output, c.output) << c.argument;
        EXPECT_EQ(outcome.exitCode, c.exitCode) << c.argument;
    }
}

} // namespace
