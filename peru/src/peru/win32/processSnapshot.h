#pragma once
// The running processes at one moment, read from /proc below the system root,
// and the three shapes the system information hands them out in.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "peru/P.h"

namespace peru {
class IArray;
}

namespace peru::win32 {

struct ProcessEntry {
    uint32_t processId = 0;
    uint32_t parentProcessId = 0;
    std::string name;
};

struct ProcessStat {
    uint32_t processId = 0;
    std::string command;
    uint32_t parentProcessId = 0;
};

// The fields of a /proc/<pid>/stat line. The command is taken up to the last
// ")", since it may itself hold ") (" or blanks. nullopt when malformed.
std::optional<ProcessStat> parseProcessStat(const std::string &line);

// One entry per readable /proc/<pid>, in ascending process id. The name is the
// file name of the executable, else of the first command-line argument, else
// the kernel's short command name.
std::vector<ProcessEntry> takeProcessSnapshot();

// CProcessInformation objects in snapshot order.
P<IArray> buildProcessList(const std::vector<ProcessEntry> &snapshot);
// The root CProcessInformationNode objects in ascending process id, each
// holding its children in ascending process id.
P<IArray> buildProcessTree(const std::vector<ProcessEntry> &snapshot);
// CProcessInformation objects of the roots, in snapshot order.
P<IArray> buildRootProcesses(const std::vector<ProcessEntry> &snapshot);

} // namespace peru::win32
