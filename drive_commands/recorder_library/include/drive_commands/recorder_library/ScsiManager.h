#pragma once
// The process-wide owner of the transport: it initialises the host adapter
// list, remembers the last error text and whether identified drives are
// written to the device list. Created on first use.

#include <cstdint>
#include <mutex>
#include <string>

namespace drive_commands {

class ScsiManager {
public:
    // True when at least one adapter is present. Without any the text is
    // "No Host Adapter found", followed by what crv_spti met while it looked
    // for drives (for example a drive the user may not open).
    bool Init(bool extendedSearch);
    int16_t GetHostAdapterCount();
    std::string GetErrorText();
    void SetLogDeviceList(bool log);
    bool GetLogDeviceList();

private:
    std::mutex m_lock;  // guards every member below
    int16_t m_adapterCount = 0;
    std::string m_errorText;
    bool m_logDeviceList = true;
};

ScsiManager& GetScsiManager();

}  // namespace drive_commands
