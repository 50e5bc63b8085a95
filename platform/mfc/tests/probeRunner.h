#pragma once
// Runs a probe program of the start tests and collects what it printed
// (standard output and error) and its exit code.

#include <sys/wait.h>

#include <cstdio>
#include <string>

namespace mfctest {

struct ProbeOutcome {
    std::string output;
    int exitCode = -1;
};

// A probe that hangs (a modal box nobody closes) is ended after a while and
// reported with exit code -1.
inline ProbeOutcome runProbe(const std::string& program, const std::string& argument) {
    ProbeOutcome outcome;
    const std::string command = "timeout -s KILL 30 " + program + " " + argument + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return outcome;
    char buffer[256];
    while (fgets(buffer, sizeof buffer, pipe)) outcome.output += buffer;
    const int status = pclose(pipe);
    if (WIFEXITED(status) && WEXITSTATUS(status) != 137) outcome.exitCode = WEXITSTATUS(status);
    return outcome;
}

} // namespace mfctest
