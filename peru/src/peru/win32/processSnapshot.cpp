/*
 * Reads every numeric /proc entry into ProcessEntry records and turns that snapshot into framework
 * arrays: a flat list, a tree of nodes, or only the roots. takeProcessSnapshot parses each stat
 * line with parseProcessStat and chooses a name through processName. The tree and root builders
 * both rely on attachments, which uses parent ids alone to decide which processes hang below a
 * parent. It breaks cycles so that each process is placed exactly once.
 */
#include "processSnapshot.h"

#include <cctype>
#include <cstdlib>
#include <map>
#include <set>

#include "pathText.h"
#include "peru/CArray.h"
#include "peru/createObject.h"
#include "peru/win32/CProcessInformation.h"
#include "peru/win32/CProcessInformationNode.h"
#include "peru/win32/sysRoot.h"

namespace peru::win32 {

namespace {

std::optional<uint32_t> parseProcessId(const std::string &text) {
    // Only plain decimal digits are accepted, at most ten, so signs and empty text fail; ten
    // digits can still exceed 32 bits, as "4294967296" does, which the range test rejects.
    if (text.empty() || text.size() > 10) return std::nullopt;
    for (const char c : text)
        if (!std::isdigit(static_cast<unsigned char>(c))) return std::nullopt;
    const unsigned long value = std::strtoul(text.c_str(), nullptr, 10);
    if (value > UINT32_MAX) return std::nullopt;
    return static_cast<uint32_t>(value);
}

std::string baseName(const std::string &path) {
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string processName(const std::string &folder, const std::string &command) {
    // When the exe link cannot be read or gives an empty name, the command line is tried next.
    if (std::optional<std::string> executable = readSysLink(folder + "/exe")) {
        std::string name = baseName(*executable);
        // A replaced executable is reported with this suffix.
        const std::string deleted = " (deleted)";
        // "/usr/bin/app (deleted)" gives "app"; a name that is exactly the suffix stays unchanged.
        if (name.size() > deleted.size() && name.compare(name.size() - deleted.size(), deleted.size(), deleted) == 0)
            name.resize(name.size() - deleted.size());
        if (!name.empty()) return name;
    }
    if (std::optional<std::string> commandLine = readSysFile(folder + "/cmdline")) {
        // cmdline holds NUL-separated arguments and only the first is used, so "/bin/sh\0-c\0..."
        // gives "sh".
        const std::string first = baseName(commandLine->substr(0, commandLine->find('\0')));
        if (!first.empty()) return first;
    }
    return command;
}

// For every process, whether it hangs below its parent. Process ids may be
// reused, so parent links can form a cycle; the first process of a cycle met
// in ascending id becomes a root, so every process stays reachable from a root
// and no node holds itself through its children.
std::map<uint32_t, bool> attachments(const std::map<uint32_t, uint32_t> &parents) {
    // Worked case: with parents {1→0, 5→7, 7→5}, 1's parent 0 is absent, so 1 is a root. For 5 the
    // walk goes to 7 and back to 5, so 5 loops back and becomes a root. For 7 the walk meets 5,
    // already a root, and stops, so 7 hangs below 5.
    std::map<uint32_t, bool> attached;
    for (const auto &[processId, parentId] : parents) {
        // Process 0, and any process whose parent is not in the snapshot, is a root.
        if (processId == 0 || parents.find(parentId) == parents.end()) {
            attached[processId] = false;
            continue;
        }
        bool loopsBack = false;
        std::set<uint32_t> seen;
        uint32_t current = parentId;
        for (;;) {
            if (current == processId) {
                loopsBack = true;
                break;
            }
            // A repeated id ends the walk without coming back to processId, so processId stays
            // attached.
            if (!seen.insert(current).second) break;
            const auto decided = attached.find(current);
            // The walk also ends at an ancestor already made a root. Ids are visited in ascending
            // order, so the smallest member of a cycle is decided first, and later members stop at
            // it.
            if (decided != attached.end() && !decided->second) break;
            const auto next = parents.find(current);
            // current == 0 stops the walk at process 0, which is always a root.
            if (current == 0 || next == parents.end()) break;
            current = next->second;
        }
        attached[processId] = !loopsBack;
    }
    return attached;
}

std::map<uint32_t, uint32_t> parentMap(const std::vector<ProcessEntry> &snapshot) {
    std::map<uint32_t, uint32_t> parents;
    for (const ProcessEntry &entry : snapshot) parents[entry.processId] = entry.parentProcessId;
    return parents;
}

} // namespace

std::optional<ProcessStat> parseProcessStat(const std::string &line) {
    // The command runs from the first " (" to the last ')', so "12 (a) b) S 1 ..." gives process
    // 12, command "a) b" and parent 1. close must lie past the opening parenthesis.
    const size_t open = line.find(" (");
    const size_t close = line.rfind(')');
    if (open == std::string::npos || close == std::string::npos || close < open + 2) return std::nullopt;
    const std::optional<uint32_t> processId = parseProcessId(line.substr(0, open));
    if (!processId) return std::nullopt;
    // After the command: " S 1234 ..." (state, then the parent id).
    const std::string rest = line.substr(close + 1);
    const size_t stateStart = rest.find_first_not_of(' ');
    if (stateStart == std::string::npos) return std::nullopt;
    // Skips the state field by finding the first blank after it and then the blanks before the
    // parent id; with no blank after the state both finds give npos, which leads to nullopt.
    const size_t parentStart = rest.find_first_not_of(' ', rest.find(' ', stateStart));
    if (parentStart == std::string::npos) return std::nullopt;
    const size_t parentEnd = rest.find_first_of(" \n", parentStart);
    const std::optional<uint32_t> parentId = parseProcessId(rest.substr(parentStart, parentEnd - parentStart));
    if (!parentId) return std::nullopt;
    ProcessStat stat;
    stat.processId = *processId;
    stat.command = line.substr(open + 2, close - open - 2);
    stat.parentProcessId = *parentId;
    return stat;
}

std::vector<ProcessEntry> takeProcessSnapshot() {
    // Keying by id makes the result come out in ascending id, whatever order the folder listing
    // has.
    std::map<uint32_t, ProcessEntry> entries;
    for (const std::string &name : listSysFolder("/proc")) {
        const std::optional<uint32_t> processId = parseProcessId(name);
        if (!processId) continue;
        const std::string folder = "/proc/" + name;
        const std::optional<std::string> statText = readSysFile(folder + "/stat");
        if (!statText) continue;
        const std::optional<ProcessStat> stat = parseProcessStat(*statText);
        if (!stat || stat->processId != *processId) continue;
        entries[*processId] = ProcessEntry{*processId, stat->parentProcessId, processName(folder, stat->command)};
    }
    std::vector<ProcessEntry> snapshot;
    for (auto &[processId, entry] : entries) snapshot.push_back(std::move(entry));
    return snapshot;
}

P<IArray> buildProcessList(const std::vector<ProcessEntry> &snapshot) {
    P<CArray> list = CArray::create(__FILE__, __LINE__, 10);
    for (const ProcessEntry &entry : snapshot) {
        P<CProcessInformation> information = createObject<CProcessInformation>(
            __FILE__, __LINE__, entry.processId, entry.parentProcessId, fromUtf8(entry.name));
        list->add(static_cast<IProcessInformation *>(information.get()));
    }
    return list;
}

P<IArray> buildProcessTree(const std::vector<ProcessEntry> &snapshot) {
    // All nodes exist before any is linked, and walking the map in ascending id adds every child
    // to its parent in ascending id.
    std::map<uint32_t, P<CProcessInformationNode>> nodes;
    for (const ProcessEntry &entry : snapshot)
        nodes[entry.processId] = createObject<CProcessInformationNode>(__FILE__, __LINE__, entry.processId,
                                                                       entry.parentProcessId, fromUtf8(entry.name));
    const std::map<uint32_t, bool> attached = attachments(parentMap(snapshot));
    P<CArray> roots = CArray::create(__FILE__, __LINE__, 10);
    for (const auto &[processId, node] : nodes) {
        // attachments marks a process attached only when its parent id is a key of the snapshot,
        // so nodes.at finds the parent. A duplicate id keeps its last entry in both maps.
        if (attached.at(processId))
            nodes.at(node->getParentProcessId())->addChild(P<IProcessInformationNode>(node.get()));
        else
            roots->add(static_cast<IProcessInformationNode *>(node.get()));
    }
    return roots;
}

P<IArray> buildRootProcesses(const std::vector<ProcessEntry> &snapshot) {
    // Roots are chosen exactly as buildProcessTree chooses them but stay in snapshot order.
    const std::map<uint32_t, bool> attached = attachments(parentMap(snapshot));
    std::vector<ProcessEntry> roots;
    for (const ProcessEntry &entry : snapshot)
        if (!attached.at(entry.processId)) roots.push_back(entry);
    return buildProcessList(roots);
}

} // namespace peru::win32
