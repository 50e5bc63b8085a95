#pragma once
// A host adapter of crv_spti: its name, maximum transfer and number of
// targets from an adapter inquiry.

#include <cstdint>

#include "drive_commands/recorder_library/IHostAdapter.h"

namespace drive_commands {

class CAspiHostAdapter : public IHostAdapter {
public:
    explicit CAspiHostAdapter(int32_t adapterNumber);

    void Release() override;
    bool HasError() override { return m_error; }
    const char* GetName() override { return m_name; }
    uint32_t GetMaxTransfer() override { return m_maxTransfer; }
    uint32_t GetMaxTargets() override { return m_maxTargets; }
    ISCSIDeviceChannel* OpenChannel(uint16_t target) override;

private:
    int32_t m_adapterNumber;
    bool m_error = true;
    char m_name[17] = {};
    uint32_t m_maxTransfer = 0;
    uint32_t m_maxTargets = 0;
};

}  // namespace drive_commands
