#pragma once
// One host adapter of the ASPI manager.

#include <cstdint>

namespace drive_commands {

class ISCSIDeviceChannel;

class IHostAdapter {
public:
    // Deletes the adapter.
    virtual void Release() = 0;
    virtual bool HasError() = 0;
    // 16 characters at most.
    virtual const char* GetName() = 0;
    virtual uint32_t GetMaxTransfer() = 0;
    virtual uint32_t GetMaxTargets() = 0;
    // A new channel to the target, owned by the caller.
    virtual ISCSIDeviceChannel* OpenChannel(uint16_t target) = 0;

protected:
    virtual ~IHostAdapter() = default;
};

}  // namespace drive_commands
