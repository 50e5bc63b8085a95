#pragma once
// The running processes for problem reports, from the framework's process
// snapshot: a "system-info" document with one "process" element each (id,
// parent id, name).

#include <cstdint>
#include <string>
#include <vector>

class CProcessList {
public:
    struct Process {
        uint32_t id;
        uint32_t parentId;
        std::string name;  // UTF-8
    };

    // Takes the snapshot.
    CProcessList();
    // Over a given list (tests).
    explicit CProcessList(std::vector<Process> processes) : m_processes(std::move(processes)) {}

    const std::vector<Process>& GetProcesses() const { return m_processes; }
    // <system-info><process id=".." parent=".." name=".."/>...</system-info>
    std::string GetSystemInfoXml() const;

private:
    std::vector<Process> m_processes;
};
