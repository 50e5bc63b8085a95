/*
 * Holds the process-wide list of host adapters. Init loads the drive-access library and reads a
 * support word: its low byte is the adapter count and the next byte a status. It then creates one
 * CAspiHostAdapter per adapter. A mutex guards the list, the error text and the support word, and
 * each public reader takes it for its own access. The list owns the adapters and releases them in
 * Clear, which Init and the destructor call.
 */
#include "drive_commands/recorder_library/HostAdapterList.h"

#include <cstring>

#include "drive_commands/recorder_library/CAspiHostAdapter.h"
#include "drive_commands/recorder_library/aspiBinding.h"

namespace drive_commands {

HostAdapterList& GetHostAdapterList() {
    // Function-local static, built on first call and shared by every caller.
    static HostAdapterList list;
    return list;
}

HostAdapterList::~HostAdapterList() {
    Clear();
}

bool HostAdapterList::Init(bool extendedSearch) {
    // Clear takes the lock itself, so it must run before the guard below, because std::mutex is
    // not recursive.
    Clear();
    std::lock_guard<std::mutex> guard(m_lock);
    m_supportInfo = 0;
    LoadDriveAccessLibrary();
    const AspiEntryPoints& entryPoints = AspiBinding();
    if (entryPoints.setExtendedDriveSearch)
        entryPoints.setExtendedDriveSearch(extendedSearch ? 1 : 0);
    if (!entryPoints.getSupportInfo) {
        m_errorText = "crv_spti.dll not found";
        m_supportInfo = 227;
        return false;
    }
    m_supportInfo = entryPoints.getSupportInfo();
    // E.g. a support word of 0x0102 gives status 1 and two adapters.
    const uint32_t status = (m_supportInfo >> 8) & 0xFF;
    // Only statuses 1 and 225 go on, 225 with a warning text; any other status fails with a text
    // chosen by its value.
    if (status != 1 && status != 225) {
        m_errorText = status == 226   ? "ASPI for Windows does not support this mode!\n"
                      : status == 227 ? "No ASPI managers were found!\n"
                                      : "Aspi for Windows not Installed\n";
        return false;
    }
    m_errorText = status == 1 ? "" : "An ASPI manager whoich does not Support Windows is Installed\n";
    const uint32_t count = m_supportInfo & 0xFF;
    for (uint32_t adapter = 0; adapter < count; ++adapter)
        m_adapters.push_back(new CAspiHostAdapter(static_cast<int32_t>(adapter)));
    return true;
}

void HostAdapterList::Clear() {
    std::lock_guard<std::mutex> guard(m_lock);
    for (IHostAdapter* adapter : m_adapters)
        adapter->Release();
    m_adapters.clear();
}

int16_t HostAdapterList::GetCount() {
    std::lock_guard<std::mutex> guard(m_lock);
    return static_cast<int16_t>(m_adapters.size());
}

bool HostAdapterList::GetAdapterInfo(int32_t index, uint16_t* maxTargets, uint32_t* maxTransfer, char* name) {
    // Adapter holds the lock only for the lookup, and the adapter is then read without it. The
    // name buffer must hold 17 bytes: up to 16 characters are copied into a zero-filled buffer, so
    // the result is always terminated.
    IHostAdapter* adapter = Adapter(index);
    if (!adapter || adapter->HasError())
        return false;
    if (maxTargets)
        *maxTargets = static_cast<uint16_t>(adapter->GetMaxTargets());
    if (maxTransfer)
        *maxTransfer = adapter->GetMaxTransfer();
    if (name) {
        std::memset(name, 0, 17);
        const char* adapterName = adapter->GetName();
        std::memcpy(name, adapterName, strnlen(adapterName, 16));
    }
    return true;
}

std::string HostAdapterList::GetErrorText() {
    std::lock_guard<std::mutex> guard(m_lock);
    return m_errorText;
}

void HostAdapterList::SetErrorText(const std::string& text) {
    std::lock_guard<std::mutex> guard(m_lock);
    m_errorText = text;
}

uint32_t HostAdapterList::GetSupportInfo() {
    std::lock_guard<std::mutex> guard(m_lock);
    return m_supportInfo;
}

// Returns null for an index outside the list. The pointer stays owned by the list and becomes
// invalid after Clear or Init.
IHostAdapter* HostAdapterList::Adapter(int32_t index) {
    std::lock_guard<std::mutex> guard(m_lock);
    if (index < 0 || static_cast<size_t>(index) >= m_adapters.size())
        return nullptr;
    return m_adapters[static_cast<size_t>(index)];
}

}  // namespace drive_commands
