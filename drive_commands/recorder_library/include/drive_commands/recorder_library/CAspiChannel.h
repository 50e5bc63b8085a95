#pragma once
// A channel over the ASPI entry points of crv_spti. Requests sent without
// waiting are polled; a channel never has two requests in flight: a new
// request first waits for the one still pending.

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "crv_spti/aspiSrb.h"
#include "drive_commands/recorder_library/ISCSIDeviceChannel.h"

namespace drive_commands {

class CAspiChannel : public ISCSIDeviceChannel {
public:
    CAspiChannel(uint16_t adapter, uint16_t target, uint16_t lun);
    // Waits for a pending request to end before it lets go of it.
    ~CAspiChannel() override;

    void Release() override;
    int32_t GetDeviceType() override;
    uint16_t GetHostAdapter() override { return m_adapterId; }
    uint16_t GetTarget() override { return m_target; }
    uint16_t GetLun() override { return m_lun; }
    void GetSense(uint8_t* destination) override;
    void GetOSError(uint32_t* error) override;
    bool Execute(int32_t group, uint8_t direction, uint32_t length, uint8_t* buffer, const uint8_t* cdb,
                 uint32_t timeoutSeconds) override;
    bool ExecuteNoWait(int32_t group, uint8_t direction, uint32_t length, uint8_t* buffer, const uint8_t* cdb,
                       uint32_t timeoutSeconds) override;
    int32_t PollPending() override;
    uint32_t AbortRequest(uint8_t* request) override;
    uint32_t ResetDevice() override;
    const char* GetErrorText() override { return m_errorText.c_str(); }
    ISCSIDeviceChannel* Clone() override;
    uint32_t GetResidual() override { return m_residual; }
    uint8_t GetSenseLength() override { return m_senseLength; }

    using Request = std::array<uint8_t, crvspti::kExecuteSize>;

private:
    // SendASPI32Command, repeated while the manager is busy; 4 unbound.
    static uint32_t send(uint8_t* request);
    void sendTimeout(uint32_t timeoutSeconds);
    bool buildRequest(Request& request, int32_t group, uint8_t flags, uint32_t length, uint8_t* buffer,
                      const uint8_t* cdb);
    void takeOutcome(uint8_t* request);
    // The text of a final status other than done.
    void describeFailure(uint8_t status, const uint8_t* request, bool withLength);
    void waitForPending();

    uint16_t m_adapterNumber;
    uint16_t m_target;
    uint16_t m_lun;
    uint16_t m_adapterId;
    std::array<uint8_t, crvspti::kExecSenseSize> m_sense{};
    uint32_t m_osError = 0;
    uint32_t m_residual = 0;
    uint8_t m_senseLength = 0;
    std::string m_errorText;
    std::unique_ptr<Request> m_pending;
};

}  // namespace drive_commands
