#pragma once
// A SCSI or ATAPI drive reached through crv_spti: the command executor with
// its sense data, INQUIRY data, data buffer and per-opcode time-outs, on which
// every device class of the recorder library builds. Every command passes
// through ExecCommand, which sends the data buffer; a transfer longer than
// that buffer is refused before anything is sent.

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "drive_commands/recorder_library/DC_File.h"

namespace drive_commands {

class AspiCmd;
class ScsiManager;

inline constexpr uint32_t kDataBufferSize = 310000;
inline constexpr int32_t kDefaultCommandTimeout = 240;
inline constexpr size_t kInquiryDataSize = 44;

// Direction modes of ExecCommand.
inline constexpr int32_t kDataIn = 0;
inline constexpr int32_t kDataOut = 1;
inline constexpr int32_t kNoData = 2;

// The library's text of a sense key (0-15).
const char* LibrarySenseKeyText(int32_t key);

class ScsiBaseDevice : public DC_File {
public:
    explicit ScsiBaseDevice(ScsiManager& manager);
    ~ScsiBaseDevice() override;

    const char* GetErrorText() override;
    // The device name: the INQUIRY text from byte 8 to its terminator.
    const char* GetName() override;
    // The next ExecCommand is sent without waiting.
    void SetAsyncNext() override;
    // 0 done, 1 still running, -1 failed (error text set).
    int32_t PollCommand() override;

    virtual bool Rezero();
    // INQUIRY of 44 bytes into the device's record: a terminator after the
    // revision; for a CD/DVD or write-once device also after the product,
    // whose trailing blanks go. The driver number becomes 999.
    virtual bool Inquiry();
    virtual int16_t TestUnitReady();

    // Opens the channel to the drive, asks its device type and INQUIRY and
    // identifies its model.
    bool AttachDevice(uint16_t adapterIndex, uint16_t target);
    // Data always travels through the device's data buffer. Answers the
    // status word (0 success, -1 failure).
    int16_t ExecCommand(int32_t cdbLength, const uint8_t* cdb, uint32_t dataLength, int32_t direction);
    // Repeats the command without a pause while it fails with a drive that is
    // becoming ready, a busy medium or a changed medium, as long as the
    // opcode's time-out allows.
    int16_t ExecCommandRetry(int32_t cdbLength, const uint8_t* cdb, uint32_t dataLength, int32_t direction);

    int16_t GetStatus() const { return m_status; }
    void SetStatus(int16_t status) { m_status = status; }
    uint32_t GetOSError() const { return m_osError; }
    // The 32 sense bytes of the last command.
    uint8_t* GetSenseData() { return m_sense; }
    // Of the last finished command: sense bytes the drive returned and bytes
    // of the buffer not transferred.
    uint8_t GetSenseLength() const { return m_senseLength; }
    uint32_t GetResidual() const { return m_residual; }
    const uint8_t* GetInquiryData() const { return m_inquiry; }
    uint8_t* InquiryRecord() { return m_inquiry; }
    uint16_t GetHostAdapterIndex() const { return m_adapterIndex; }
    uint16_t GetTargetId() const { return m_target; }
    AspiCmd* GetAspiCmd() { return m_aspiCmd.get(); }
    bool IsAttached() const { return m_attached; }
    int32_t GetDriverNumber() const { return m_driverNumber; }
    void SetDriverNumber(int32_t number) { m_driverNumber = number; }

    int32_t GetCommandTimeout(uint8_t opcode) const { return m_timeouts[opcode]; }
    // Answers the previous value.
    int32_t SetCommandTimeout(uint8_t opcode, int32_t seconds);
    void SetAllTimeouts(int32_t seconds);
    uint32_t GetTransferLength() const { return m_transferLength; }
    void SetTransferLength(uint32_t bytes) { m_transferLength = bytes; }
    // From now on the caller's buffer is used (not owned); what the device
    // owned is released.
    void SetSenseBuffer(uint8_t* buffer);
    void SetDataBuffer(uint8_t* buffer, uint32_t size);
    uint8_t* GetDataBuffer() { return m_data; }
    uint32_t GetDataBufferSize() const { return m_dataSize; }

    // The catalogue text of the key in section "ERROR" as the error text.
    void SetCatalogueError(const char* key);
    void SetErrorText(const char* format, ...) __attribute__((format(printf, 2, 3)));

    // Set by the owner to stop a long operation; the operations clear it when
    // they start and test it between steps.
    void RequestCancel() { m_cancelRequest = true; }
    bool CancelRequested() const { return m_cancelRequest; }
    void ClearCancelRequest() { m_cancelRequest = false; }

protected:
    // The model number of the attached drive; writes the device list first
    // when the manager asks for it.
    int32_t IdentifyModel();

    ScsiManager& m_manager;
    std::string m_errorText;

private:
    void takeSense();

    bool m_attached = false;
    uint8_t m_inquiry[kInquiryDataSize] = {};
    int32_t m_driverNumber = 999;
    bool m_logDeviceList;
    uint32_t m_osError = 0;
    int16_t m_status = 0;
    std::unique_ptr<uint8_t[]> m_ownSense;
    uint8_t* m_sense;
    uint8_t m_senseLength = 0;
    uint32_t m_residual = 0;
    uint8_t m_savedCdb[12] = {};
    bool m_sendWithoutWaiting = false;
    uint16_t m_adapterIndex = 0;
    uint16_t m_target = 0;
    uint8_t m_lastOpcode = 0;
    std::unique_ptr<AspiCmd> m_aspiCmd;
    int32_t m_timeouts[256];
    std::unique_ptr<uint8_t[]> m_ownData;
    uint8_t* m_data;
    uint32_t m_dataSize;
    uint32_t m_transferLength = 0;
    std::atomic<bool> m_cancelRequest{false};
};

}  // namespace drive_commands
