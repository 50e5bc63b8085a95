/*
 * Holds a fixed snapshot of a process's id, parent id and name, set at construction and returned
 * unchanged by the getters.
 */
#include "peru/win32/CProcessInformation.h"

namespace peru::win32 {

CProcessInformation::CProcessInformation(uint32_t processId, uint32_t parentProcessId, const String &name)
    : m_processId(processId), m_parentProcessId(parentProcessId), m_name(name) {}

uint32_t CProcessInformation::getProcessId() { return m_processId; }

uint32_t CProcessInformation::getParentProcessId() { return m_parentProcessId; }

String CProcessInformation::getName() { return m_name; }

} // namespace peru::win32
