#pragma once
// The handle a device holds on its drive: one channel for (adapter, target,
// LUN), or none when the adapter is unknown; every call is passed on.

#include <cstdint>
#include <string>

namespace drive_commands {

class ISCSIDeviceChannel;

class AspiCmd {
public:
    // An adapter index not below the list's count leaves the channel empty
    // and the list's error text "Host not found.".
    AspiCmd(uint16_t adapterIndex, uint16_t target, int32_t lun);
    virtual ~AspiCmd();
    AspiCmd(const AspiCmd&) = delete;
    AspiCmd& operator=(const AspiCmd&) = delete;

    uint16_t GetLun() const { return static_cast<uint16_t>(m_lun); }
    // -1 without a channel.
    int32_t GetDeviceType();
    bool Execute(int32_t group, uint8_t direction, uint32_t length, uint8_t* buffer, const uint8_t* cdb,
                 uint32_t timeoutSeconds);
    bool ExecuteNoWait(int32_t group, uint8_t direction, uint32_t length, uint8_t* buffer, const uint8_t* cdb,
                       uint32_t timeoutSeconds);
    int32_t PollPending();
    void GetSense(uint8_t* destination);
    void GetOSError(uint32_t* error);
    const char* GetErrorText();
    uint32_t GetResidual();
    uint8_t GetSenseLength();
    bool HasChannel() const { return m_channel != nullptr; }

private:
    ISCSIDeviceChannel* m_channel = nullptr;
    int32_t m_lun;
};

}  // namespace drive_commands
