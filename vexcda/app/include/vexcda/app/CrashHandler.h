#pragma once
// The last-chance handler of fatal signals: SIGSEGV, SIGBUS, SIGFPE, SIGILL,
// SIGTRAP and SIGABRT are caught on an alternate stack, a plain-text crash
// log "crashlog_%04d.txt" is written into the log folder with async-signal-
// safe calls only, and the signal is raised again with its default action so
// the process ends by it. Under a sanitizer build the sanitizer keeps its own
// handlers and nothing is installed.

#include <string>

namespace vexcda {

// Installs the handler once per process (later calls only update the log
// folder and product name); false when it is not installed.
bool InstallCrashHandler(const std::string& logFolder, const std::string& productName);
// True when the build's sanitizers handle fatal signals themselves.
bool CrashHandlerStandsAside();

} // namespace vexcda
