/*
 * Drives one SCSI device (adapter, target, LUN) through the bound ASPI entry point. Each operation
 * fills a byte request block and hands it to send(), which retries while the manager answers busy,
 * then reads the status back out of the block. Execute waits in place by polling the block's
 * status until it is done or the caller's time-out runs out. ExecuteNoWait keeps the block in
 * m_pending for later PollPending or waitForPending calls. Both execute paths first drain any
 * pending request and set the target time-out, so a channel has at most one command outstanding.
 * Sense data, OS error, residual count and error text of the last finished request stay in members
 * for later reads.
 */
#include "drive_commands/recorder_library/CAspiChannel.h"

#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <thread>

#include "drive_commands/recorder_library/aspiBinding.h"
#include "drive_commands/recorder_library/driveClock.h"
#include "drive_commands/recorder_library/driveTrace.h"
#include "peru/ILog.h"
#include "peru/ILogManager.h"
#include "peru/stringConv.h"

namespace drive_commands {

using namespace crvspti;

namespace {

// Returned by send, AbortRequest and ResetDevice when no send entry point is bound, so callers see
// the manager's general error status.
constexpr uint32_t kUnbound = kStatusError;

std::string format(const char* pattern, ...) __attribute__((format(printf, 1, 2)));
// Formats into a fixed 256-byte buffer; vsnprintf truncates longer output and always terminates
// the text.
std::string format(const char* pattern, ...) {
    char text[256];
    va_list arguments;
    va_start(arguments, pattern);
    std::vsnprintf(text, sizeof text, pattern, arguments);
    va_end(arguments);
    return text;
}

// Maps a SCSI command group to its CDB length in bytes, e.g. group 1 gives 10. Any other group
// gives 0, which buildRequest treats as a refusal.
int32_t cdbLengthOfGroup(int32_t group) {
    switch (group) {
    case 0: return 6;
    case 1: return 10;
    case 2: return 12;
    default: return 0;
    }
}

// What used to be a message box: a log line and a plain message to the sink.
void reportWaitProblem(const char* text) {
    peru::getLogManager()->log(peru::LOG_LEVEL_ERROR, "drive_commands", peru::stringFromCP(text), peru::LOG_TIME_NOW);
    ReportTraceText(kPlainMessageCode, text);
}

}  // namespace

CAspiChannel::CAspiChannel(uint16_t adapter, uint16_t target, uint16_t lun)
    : m_adapterNumber(adapter), m_target(target), m_lun(lun), m_adapterId(adapter) {}

// Waits for an outstanding ExecuteNoWait request so its block is not freed while its status still
// reads as pending.
CAspiChannel::~CAspiChannel() {
    waitForPending();
}

// The channel must have been made with new, as OpenChannel and Clone do, and must not be touched
// after this call.
void CAspiChannel::Release() {
    delete this;
}

// The entry point is looked up again on each round, so one that becomes unbound ends the loop with
// kUnbound. Any answer other than busy is returned as is, pending included, and the thread yields
// between tries.
uint32_t CAspiChannel::send(uint8_t* request) {
    for (;;) {
        const crvspti::SendASPI32CommandFunction sendCommand = AspiBinding().sendCommand;
        if (!sendCommand)
            return kUnbound;
        const uint32_t result = sendCommand(request);
        if (result != kStatusBusy)
            return result;
        std::this_thread::yield();
    }
}

// Returns -1 when no entry point is bound, and -2 with an error text when the inquiry does not
// finish as done. Otherwise it returns the device type byte the manager wrote back into the
// request.
int32_t CAspiChannel::GetDeviceType() {
    if (!AspiBinding().sendCommand)
        return -1;
    std::array<uint8_t, kGetDeviceTypeSize> request{};
    request[kSrbCommand] = kSrbGetDeviceType;
    request[kSrbAdapter] = static_cast<uint8_t>(m_adapterId);
    request[kSrbTarget] = static_cast<uint8_t>(m_target);
    request[kSrbLun] = static_cast<uint8_t>(m_lun);
    send(request.data());
    if (srbLoadStatus(request.data()) != kStatusDone) {
        m_errorText = format("No Device at %i", m_target);
        return -2;
    }
    m_errorText.clear();
    return request[kDeviceTypeField];
}

void CAspiChannel::GetSense(uint8_t* destination) {
    std::memcpy(destination, m_sense.data(), m_sense.size());
}

void CAspiChannel::GetOSError(uint32_t* error) {
    *error = m_osError;
}

// The field counts half-seconds, so 30 seconds is stored as 60; the send result is not checked.
void CAspiChannel::sendTimeout(uint32_t timeoutSeconds) {
    std::array<uint8_t, kTimeoutsSize> request{};
    request[kSrbCommand] = kSrbTimeouts;
    request[kSrbAdapter] = static_cast<uint8_t>(m_adapterNumber);
    request[kSrbFlags] = kFlagSetTimeouts;
    request[kSrbTarget] = static_cast<uint8_t>(m_target);
    request[kSrbLun] = 0xFF;
    srbPut32(request.data(), kTimeoutHalfSeconds, timeoutSeconds * 2);
    send(request.data());
}

// Fills a zeroed execute request with flags, buffer length and pointer, sense length and the CDB,
// whose length comes from the group; e.g. group 2 copies 12 bytes from cdb. An unknown group sets
// an error text and returns false before the request is touched.
bool CAspiChannel::buildRequest(Request& request, int32_t group, uint8_t flags, uint32_t length, uint8_t* buffer,
                                const uint8_t* cdb) {
    const int32_t cdbLength = cdbLengthOfGroup(group);
    if (!cdbLength) {
        m_errorText = format("SCSI I/O: Wrong GroupCode (%d)\n", group);
        return false;
    }
    request.fill(0);
    request[kSrbCommand] = kSrbExecuteScsiCommand;
    request[kSrbAdapter] = static_cast<uint8_t>(m_adapterId);
    request[kSrbFlags] = flags;
    request[kSrbTarget] = static_cast<uint8_t>(m_target);
    request[kSrbLun] = static_cast<uint8_t>(m_lun);
    srbPut32(request.data(), kExecBufferLength, length);
    srbPutPointer(request.data(), kExecBufferPointer, buffer);
    request[kExecSenseLength] = kExecSenseSize;
    request[kExecCdbLength] = static_cast<uint8_t>(cdbLength);
    std::memcpy(request.data() + kExecCdb, cdb, static_cast<size_t>(cdbLength));
    return true;
}

// Copies the outcome out of the request so it outlives the block: sense bytes, OS error, residual
// count and returned sense length.
void CAspiChannel::takeOutcome(uint8_t* request) {
    std::memcpy(m_sense.data(), request + kExecSense, m_sense.size());
    m_osError = srbGet32(request, kExecOsError);
    m_residual = srbGet32(request, kExecResidual);
    m_senseLength = request[kExecSenseReturned];
}

// Turns a status that is not done into m_errorText. It reads m_osError, so takeOutcome must run
// first. withLength adds the requested buffer length to the too-big text.
void CAspiChannel::describeFailure(uint8_t status, const uint8_t* request, bool withLength) {
    switch (status) {
    case kStatusAborted: m_errorText = "SCSI I/O: Aborted Command\n"; return;
    case kStatusInvalidHostAdapter: m_errorText = format("SCSI I/O: Invalid HostAdapter (%d)\n", m_adapterId); return;
    case kStatusInvalidSrb: m_errorText = "SCSI I/O: Invalid SRB\n"; return;
    case kStatusBusy: m_errorText = "SCSI I/O: Aspi is busy\n"; return;
    case kStatusBufferTooBig:
        m_errorText = withLength ? format("SCSI I/O: Buffer to big (%li)\n",
                                          static_cast<long>(srbGet32(request, kExecBufferLength)))
                                 : std::string("SCSI I/O: Buffer to big\n");
        return;
    default: break;
    }
    // crv_spti names a command that ran past its time-out by the host status.
    if (status == kStatusError && request[kExecHostStatus] == kHostStatusCommandTimeout) {
        m_errorText = "SCSI I/O: Timeout\n";
        return;
    }
    m_errorText = m_osError ? format("OS Error:(%d)\n", static_cast<int>(m_osError)) : std::string("SCSI I/O: Error\n");
}

// Runs one command synchronously with the event-notify flag added to the direction. A pending
// answer is polled every millisecond for up to timeoutSeconds, e.g. 20 seconds allows 20000 ms. A
// request still pending after that is reported, aborted and failed with a time-out text.
bool CAspiChannel::Execute(int32_t group, uint8_t direction, uint32_t length, uint8_t* buffer, const uint8_t* cdb,
                           uint32_t timeoutSeconds) {
    waitForPending();
    sendTimeout(timeoutSeconds);
    Request request;
    if (!buildRequest(request, group, static_cast<uint8_t>(direction | kFlagEventNotify), length, buffer, cdb))
        return false;
    if (!AspiBinding().sendCommand)
        return false;
    send(request.data());
    uint8_t status = srbLoadStatus(request.data());
    if (status == kStatusPending) {
        // A manager that answers before the request is done: wait for it at
        // most as long as the command may take.
        const int64_t start = DriveClock().nowMs();
        // Widened to 64 bits so a large timeoutSeconds times 1000 cannot wrap.
        while (status == kStatusPending && DriveClock().nowMs() - start < int64_t{timeoutSeconds} * 1000) {
            DriveClock().sleepMs(1);
            status = srbLoadStatus(request.data());
        }
        if (status == kStatusPending)
            reportWaitProblem("SCSI TIMEOUT occurred");
    }
    // Taken before the abort, so the sense and OS error of a stuck request are kept.
    takeOutcome(request.data());
    if (status == kStatusPending) {
        AbortRequest(request.data());
        m_errorText = "SCSI I/O: Timeout\n";
        return false;
    }
    if (status == kStatusDone) {
        m_errorText.clear();
        return true;
    }
    describeFailure(status, request.data(), true);
    return false;
}

// Starts a command and returns true once it is sent, whatever status send gave. The block lives on
// the heap in m_pending because its status is read later. Unlike Execute, the direction goes in
// without the event-notify flag.
bool CAspiChannel::ExecuteNoWait(int32_t group, uint8_t direction, uint32_t length, uint8_t* buffer,
                                 const uint8_t* cdb, uint32_t timeoutSeconds) {
    waitForPending();
    sendTimeout(timeoutSeconds);
    auto request = std::make_unique<Request>();
    if (!buildRequest(*request, group, direction, length, buffer, cdb))
        return false;
    if (!AspiBinding().sendCommand)
        return false;
    send(request->data());
    m_pending = std::move(request);
    return true;
}

// Returns 0 when nothing is pending or the request finished, 1 while it is still pending, and -1
// after a failure, with the error text set. Outcome fields are refreshed on every poll, and a
// finished request is dropped either way.
int32_t CAspiChannel::PollPending() {
    if (!m_pending)
        return 0;
    const uint8_t status = srbLoadStatus(m_pending->data());
    takeOutcome(m_pending->data());
    if (status == kStatusPending)
        return 1;
    if (status == kStatusDone)
        m_errorText.clear();
    else
        describeFailure(status, m_pending->data(), false);
    m_pending.reset();
    return status == kStatusDone ? 0 : -1;
}

// Sleeps in 100-microsecond steps with no time limit until the request leaves the pending state,
// then keeps its outcome and drops it. Error text is not set here.
void CAspiChannel::waitForPending() {
    if (!m_pending)
        return;
    while (srbLoadStatus(m_pending->data()) == kStatusPending)
        std::this_thread::sleep_for(std::chrono::microseconds(100));
    takeOutcome(m_pending->data());
    m_pending.reset();
}

// Asks the manager to abort the request block at the given address, so that block must still be
// alive when this is sent.
uint32_t CAspiChannel::AbortRequest(uint8_t* request) {
    if (!AspiBinding().sendCommand)
        return kUnbound;
    std::array<uint8_t, kAbortSize> abort{};
    abort[kSrbCommand] = kSrbAbort;
    abort[kSrbAdapter] = static_cast<uint8_t>(m_adapterId);
    srbPutPointer(abort.data(), kAbortTarget, request);
    return send(abort.data());
}

uint32_t CAspiChannel::ResetDevice() {
    if (!AspiBinding().sendCommand)
        return kUnbound;
    std::array<uint8_t, kResetDeviceSize> reset{};
    reset[kSrbCommand] = kSrbResetDevice;
    reset[kSrbAdapter] = static_cast<uint8_t>(m_adapterId);
    reset[kSrbTarget] = static_cast<uint8_t>(m_target);
    reset[kSrbLun] = static_cast<uint8_t>(m_lun);
    return send(reset.data());
}

// The new channel addresses the same device but starts with no pending request, sense data or
// error text.
ISCSIDeviceChannel* CAspiChannel::Clone() {
    return new CAspiChannel(m_adapterNumber, m_target, m_lun);
}

}  // namespace drive_commands
