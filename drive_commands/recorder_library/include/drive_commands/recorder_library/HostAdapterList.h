#pragma once
// The process-wide list of the ASPI manager's host adapters, filled by Init.

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

namespace drive_commands {

class IHostAdapter;

class HostAdapterList {
public:
    ~HostAdapterList();

    // Binds crv_spti and asks it for its adapters; true on success, also for
    // none.
    bool Init(bool extendedSearch);
    void Clear();
    int16_t GetCount();
    // False for an index not below the count or an adapter whose inquiry
    // failed. name receives 17 bytes (16 characters and zeros) when given.
    bool GetAdapterInfo(int32_t index, uint16_t* maxTargets, uint32_t* maxTransfer, char* name);
    std::string GetErrorText();
    void SetErrorText(const std::string& text);
    uint32_t GetSupportInfo();

    // The adapter, or null for an index not below the count.
    IHostAdapter* Adapter(int32_t index);

private:
    std::mutex m_lock;  // guards every member below
    uint32_t m_supportInfo = 0;
    std::string m_errorText;
    std::vector<IHostAdapter*> m_adapters;
};

// The list of the process, created on first use.
HostAdapterList& GetHostAdapterList();

// Whether an adapter asked for small transfers (its name begins with "epst").
bool SmallTransferWanted();

}  // namespace drive_commands
