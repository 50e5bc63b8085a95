/*
 * Runs SCSI commands for one device through an AspiCmd object and keeps the results: status, sense
 * bytes, OS error, residual and a readable error text. AttachDevice must come first: it creates
 * the AspiCmd, and every command before that fails with "Not allocated". ExecCommand is the single
 * path every command takes. It checks the command and buffer sizes, picks the per-opcode timeout,
 * then sends either waiting or not waiting. A command sent without waiting is finished by
 * PollCommand, which collects its sense and builds the error text then.
 */
#include "drive_commands/recorder_library/ScsiBaseDevice.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <new>

#include "crv_spti/aspiSrb.h"
#include "drive_commands/recorder_library/AspiCmd.h"
#include "drive_commands/recorder_library/ProfileFile.h"
#include "drive_commands/recorder_library/ScsiManager.h"
#include "drive_commands/recorder_library/driveClock.h"
#include "drive_commands/recorder_library/driveModels.h"
#include "drive_commands/recorder_library/driveTrace.h"
#include "drive_commands/recorder_library/libraryFiles.h"
#include "drive_commands/recorder_library/senseData.h"

namespace drive_commands {
namespace {

// Indexed by the sense key, so it must keep exactly 16 entries in key order.
const char* const kLibrarySenseKeyTexts[16] = {
    "No Sense",       "Recovered Error", "Not Ready",   "Medium Error",   "Hardware Error", "Illegal Request",
    "Unit Attention", "Data Protect",    "Blank Check", "Device Busy",    "Copy Aborted",   "Aborted Command",
    "Equal",          "Volume Overflow", "Miscompare",  "Unknown Error"};

// Maps a CDB length to the command group AspiCmd expects, for example 10 bytes gives group 1; any
// other length gives -1, which ExecCommand rejects.
int32_t groupOf(int32_t cdbLength) {
    switch (cdbLength) {
    case 6: return 0;
    case 10: return 1;
    case 12: return 2;
    default: return -1;
    }
}

// Any direction other than in or out sends no direction flag.
uint8_t directionFlags(int32_t direction) {
    if (direction == kDataIn)
        return crvspti::kFlagDataIn;
    if (direction == kDataOut)
        return crvspti::kFlagDataOut;
    return 0;
}

// Not ready while becoming ready or busy with an operation, a bad address
// or field while the medium settles, and a changed medium.
bool retryable(const DecodedSense& sense) {
    if (sense.asc == 0x04)
        return sense.ascq == 0x01 || (sense.ascq >= 0x04 && sense.ascq <= 0x09);
    return (sense.asc == 0x21 && (sense.ascq == 0x00 || sense.ascq == 0x02)) ||
           (sense.asc == 0x24 && sense.ascq == 0x00) || (sense.asc == 0x28 && sense.ascq == 0x00);
}

}  // namespace

const char* LibrarySenseKeyText(int32_t key) {
    // Masking keeps any integer inside the 16-entry table, for example 0x25 gives entry 5,
    // "Illegal Request".
    return kLibrarySenseKeyTexts[key & 0x0F];
}

// The sense buffer uses a throwing new, but the data buffer uses a nothrow new. If that allocation
// fails, m_dataSize is 0, so every command with a data phase fails the size check in ExecCommand.
ScsiBaseDevice::ScsiBaseDevice(ScsiManager& manager)
    : m_manager(manager),
      m_logDeviceList(manager.GetLogDeviceList()),
      m_ownSense(new uint8_t[kSenseBufferSize]()),
      m_sense(m_ownSense.get()),
      m_ownData(new (std::nothrow) uint8_t[kDataBufferSize]()),
      m_data(m_ownData.get()),
      m_dataSize(m_data ? kDataBufferSize : 0) {
    std::fill(std::begin(m_timeouts), std::end(m_timeouts), kDefaultCommandTimeout);
}

ScsiBaseDevice::~ScsiBaseDevice() = default;

const char* ScsiBaseDevice::GetErrorText() {
    return m_errorText.c_str();
}

const char* ScsiBaseDevice::GetName() {
    // Points at the text that starts at inquiry byte 8. Inquiry ends it with a zero at byte 36, or
    // at byte 32 for device types 4 and 5.
    return reinterpret_cast<const char*>(m_inquiry + 8);
}

void ScsiBaseDevice::SetErrorText(const char* format, ...) {
    char text[256];
    va_list arguments;
    va_start(arguments, format);
    // Messages longer than 255 characters are cut off rather than overflowing the stack buffer.
    std::vsnprintf(text, sizeof text, format, arguments);
    va_end(arguments);
    m_errorText = text;
}

void ScsiBaseDevice::SetCatalogueError(const char* key) {
    ProfileFile catalogue;
    catalogue.Locate(kCataloguePath, nullptr);
    // The text comes from the ERROR section of the catalogue file, under the given key.
    m_errorText = catalogue.ReadString("ERROR", key);
}

void ScsiBaseDevice::SetAsyncNext() {
    // Affects only the next ExecCommand, which clears the flag whether or not it sends.
    m_sendWithoutWaiting = true;
}

int32_t ScsiBaseDevice::SetCommandTimeout(uint8_t opcode, int32_t seconds) {
    // The timeouts are indexed by opcode. The old value is returned so a caller can restore it
    // after a slow command.
    const int32_t previous = m_timeouts[opcode];
    m_timeouts[opcode] = seconds;
    return previous;
}

void ScsiBaseDevice::SetAllTimeouts(int32_t seconds) {
    std::fill(std::begin(m_timeouts), std::end(m_timeouts), seconds);
}

void ScsiBaseDevice::SetSenseBuffer(uint8_t* buffer) {
    // A null buffer is ignored and the current one stays. Otherwise the owned buffer is freed, and
    // the caller's buffer must outlive this object and hold kSenseBufferSize bytes, since
    // ExecCommand clears that many.
    if (!buffer)
        return;
    m_ownSense.reset();
    m_sense = buffer;
}

void ScsiBaseDevice::SetDataBuffer(uint8_t* buffer, uint32_t size) {
    // As with the sense buffer, null keeps the current buffer. The given size becomes the limit
    // that ExecCommand checks transfers against.
    if (!buffer)
        return;
    m_ownData.reset();
    m_data = buffer;
    m_dataSize = size;
}

void ScsiBaseDevice::takeSense() {
    // Copies the finished command's sense bytes, OS error, sense length and residual from the
    // AspiCmd into this object.
    m_aspiCmd->GetSense(m_sense);
    m_aspiCmd->GetOSError(&m_osError);
    m_senseLength = m_aspiCmd->GetSenseLength();
    m_residual = m_aspiCmd->GetResidual();
}

int16_t ScsiBaseDevice::ExecCommand(int32_t cdbLength, const uint8_t* cdb, uint32_t dataLength, int32_t direction) {
    m_lastOpcode = cdb[0];
    const bool withoutWaiting = m_sendWithoutWaiting;
    if (withoutWaiting) {
        m_sendWithoutWaiting = false;
        if (!m_aspiCmd) {
            m_errorText = "Not allocated";
            return m_status;
        }
        // Up to 12 CDB bytes are kept so PollCommand can report the opcode of the pending command
        // later.
        std::memcpy(m_savedCdb, cdb, static_cast<size_t>(std::clamp(cdbLength, 0, 12)));
    } else if (!m_aspiCmd) {
        m_errorText = "Not allocated";
        return m_status = -1;
    }
    // Stale sense is cleared before any check can fail, so callers never decode sense left from an
    // earlier command.
    std::memset(m_sense, 0, kSenseBufferSize);
    m_senseLength = 0;
    m_transferLength = dataLength;
    if (dataLength > m_dataSize) {
        SetErrorText("Transfer of %u bytes does not fit the data buffer of %u bytes", dataLength, m_dataSize);
        return m_status = -1;
    }
    const int32_t group = groupOf(cdbLength);
    if (group < 0) {
        m_errorText = "Wrong SCSI-Command";
        return m_status = -1;
    }
    m_status = 0;
    m_osError = 0;
    // A negative timeout for this opcode is passed as 0.
    const auto timeout = static_cast<uint32_t>(std::max(m_timeouts[m_lastOpcode], 0));
    const bool sent = withoutWaiting
                          ? m_aspiCmd->ExecuteNoWait(group, directionFlags(direction), dataLength, m_data, cdb, timeout)
                          : m_aspiCmd->Execute(group, directionFlags(direction), dataLength, m_data, cdb, timeout);
    // A queued command's sense is not final yet, so it is taken now only when sending failed;
    // PollCommand takes it otherwise.
    if (!withoutWaiting || !sent)
        takeSense();
    if (sent)
        return m_status;
    m_status = -1;
    const DecodedSense sense = DecodeSense(m_sense);
    // For example: "Illegal Request! (OSERR:0) (support info: 12, 24, 00 )".
    SetErrorText("%s! (OSERR:%x) (support info: %02x, %02x, %02x )", LibrarySenseKeyText(sense.key), m_osError,
                 m_lastOpcode, sense.asc, sense.ascq);
    if (!withoutWaiting)
        DriveTrace("%s", m_errorText.c_str());
    return m_status;
}

int16_t ScsiBaseDevice::ExecCommandRetry(int32_t cdbLength, const uint8_t* cdb, uint32_t dataLength,
                                         int32_t direction) {
    // The opcode's timeout, in seconds, serves here as the total budget for retrying. For example,
    // with 20 s a drive reporting ASC 04 / ASCQ 01 is asked again until 20 s have passed.
    const int64_t start = DriveClock().nowMs();
    for (;;) {
        const int16_t status = ExecCommand(cdbLength, cdb, dataLength, direction);
        if (status == 0 || !retryable(DecodeSense(m_sense)))
            return status;
        const int64_t elapsedSeconds = (DriveClock().nowMs() - start) / 1000;
        if (elapsedSeconds >= m_timeouts[cdb[0]])
            return status;
    }
}

int32_t ScsiBaseDevice::PollCommand() {
    m_status = -1;
    if (!m_aspiCmd) {
        m_errorText = "Not allocated";
        return -1;
    }
    const int32_t result = m_aspiCmd->PollPending();
    // Both 0 and 1 leave the status at 0, but only 0 collects sense and residual; any result other
    // than 0, 1 or -1 is reported as an unknown error.
    if (result == 0 || result == 1) {
        if (result == 0)
            takeSense();
        m_status = 0;
        return result;
    }
    if (result != -1) {
        m_errorText = "Unknown error";
        return -1;
    }
    takeSense();
    const DecodedSense sense = DecodeSense(m_sense);
    char section[8];
    // The catalogue section is the sense key in two hex digits, for example key 5 reads section
    // "05", entry DEFAULT.
    std::snprintf(section, sizeof section, "%02x", sense.key);
    ProfileFile catalogue;
    catalogue.Locate(kCataloguePath, nullptr);
    const std::string explanation = catalogue.ReadString(section, "DEFAULT");
    SetErrorText("%s\n%s!\n%s\n(Support Info: %02x, %02x, %02x )", m_aspiCmd->GetErrorText(),
                 LibrarySenseKeyText(sense.key), explanation.c_str(), m_savedCdb[0], sense.asc, sense.ascq);
    return -1;
}

bool ScsiBaseDevice::AttachDevice(uint16_t adapterIndex, uint16_t target) {
    // Replaces any earlier AspiCmd, so a failed attach leaves the new one in place with m_attached
    // unchanged.
    m_aspiCmd = std::make_unique<AspiCmd>(adapterIndex, target, 0);
    const int32_t type = m_aspiCmd->GetDeviceType();
    // A type of -2 fails with an empty error text; other negative types carry the AspiCmd's error
    // text.
    if (type == -2) {
        m_errorText.clear();
        return false;
    }
    if (type < 0) {
        SetErrorText("DeviceType failed:%s", m_aspiCmd->GetErrorText());
        return false;
    }
    m_adapterIndex = adapterIndex;
    m_target = target;
    // Stores the reported device type in the low five bits of inquiry byte 0, keeping the top
    // three bits.
    m_inquiry[0] = static_cast<uint8_t>((m_inquiry[0] & 0xE0) | (type & 0x1F));
    m_attached = true;
    if (!Inquiry())
        return false;
    // Inquiry resets the model to unknown, so identification has to run after it.
    m_driverNumber = IdentifyModel();
    return true;
}

int32_t ScsiBaseDevice::IdentifyModel() {
    if (m_logDeviceList)
        LogDeviceListLine("%s", GetName());
    return IdentifyDriveModel(IdentificationOf(m_inquiry));
}

bool ScsiBaseDevice::Rezero() {
    const uint8_t cdb[6] = {0x01, 0, 0, 0, 0, 0};
    return ExecCommand(6, cdb, 0, kNoData) == 0;
}

bool ScsiBaseDevice::Inquiry() {
    const uint8_t cdb[6] = {0x12, 0, 0, 0, kInquiryDataSize, 0};
    if (ExecCommand(6, cdb, kInquiryDataSize, kDataIn) != 0)
        return false;
    std::memcpy(m_inquiry, m_data, kInquiryDataSize);
    m_inquiry[36] = 0;
    m_driverNumber = kUnknownDriveModel;
    const uint8_t type = m_inquiry[0] & 0x1F;
    if (type == 4 || type == 5) {
        m_inquiry[32] = 0;
        // For types 4 and 5 the name is limited to bytes 8 to 31, and trailing blanks become
        // zeros. For example, a name padded to byte 31 with blanks ends after its last letter.
        for (size_t i = 31; i >= 8 && m_inquiry[i] == ' '; --i)
            m_inquiry[i] = 0;
    }
    return true;
}

int16_t ScsiBaseDevice::TestUnitReady() {
    // An all-zero six-byte CDB. The raw status is returned, so callers can examine the sense after
    // a failure.
    const uint8_t cdb[6] = {};
    return ExecCommand(6, cdb, 0, kNoData);
}

}  // namespace drive_commands
