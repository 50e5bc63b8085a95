/*
 * Carries each execute request of one drive to its transport and back into the request block.
 * execute() takes the buffer, length, CDB and direction from the block and runs the transport
 * under the command lock. complete() then writes the outcome, residual and sense, and stores the
 * status last. Polling requests wait in a deque served by one lazily started worker thread, and
 * abort() can remove them from it while they wait. Synchronous runs, the worker and reset() all
 * take the command lock, so they never overlap on the transport.
 */
#include "Drive.h"

#include <fcntl.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "crv_spti/LinuxSgTransport.h"
#include "crv_spti/aspiSrb.h"

namespace crvspti {
namespace {

// 240 seconds when a request 08h never set a time-out (or set 0).
constexpr uint32_t kDefaultHalfSeconds = 480;

// Only one set direction bit counts: both bits or neither give Direction::None.
Direction directionOf(uint8_t flags) {
    const uint8_t direction = flags & (kFlagDataIn | kFlagDataOut);
    if (direction == kFlagDataIn)
        return Direction::FromDevice;
    if (direction == kFlagDataOut)
        return Direction::ToDevice;
    return Direction::None;
}

// Any host code not listed here is reported as a data overrun.
uint8_t hostStatusOf(uint16_t host) {
    switch (host) {
    case kHostNoConnect:
    case kHostBadTarget: return kHostStatusSelectionTimeout;
    case kHostBusBusy: return kHostStatusBusFree;
    case kHostParity: return kHostStatusParityError;
    case kHostReset: return kHostStatusBusReset;
    default: return kHostStatusDataOverrun;
    }
}

// Fills the outcome fields of an execute request; the status comes last.
void complete(uint8_t* srb, const SgResult& result, const uint8_t* sense, uint32_t length) {
    // The checks run in order and the first match decides: transport error, time-out, abort, host
    // failure, a driver failure other than sense, then the target status. A driver sense flag
    // alone passes the driver check and leaves the decision to the target status.
    uint8_t status = kStatusDone;
    uint32_t osError = 0;
    uint8_t hostStatus = kHostStatusOk;
    // A time-out counts whether the host status or the low nibble of the driver status reports it.
    const bool timedOut = result.host == kHostTimeOut || (result.driver & 0x0F) == kDriverTimeout;
    if (result.error) {
        status = kStatusError;
        osError = static_cast<uint32_t>(result.error);
    } else if (timedOut) {
        status = kStatusError;
        hostStatus = kHostStatusCommandTimeout;
        osError = ETIMEDOUT;
    } else if (result.host == kHostAbort) {
        status = kStatusAborted;
    } else if (result.host != kHostOk) {
        status = kStatusError;
        hostStatus = hostStatusOf(result.host);
    } else if ((result.driver & 0x0F) != 0 && (result.driver & 0x0F) != kDriverSense) {
        status = kStatusError;
    } else if (result.status != kScsiGood) {
        status = kStatusError;
    }
    srbPut32(srb, kExecOsError, osError);
    srb[kExecHostStatus] = hostStatus;
    // The target status stays 0 when the transport itself failed.
    srb[kExecTargetStatus] = result.error ? 0 : result.status;
    // The residual is clamped into 0..length: a negative value gives 0, and 5000 against a
    // 4096-byte buffer gives 4096.
    const int32_t residual = std::clamp<int32_t>(result.residual, 0, static_cast<int32_t>(length));
    srbPut32(srb, kExecResidual, static_cast<uint32_t>(residual));
    // Byte 20 asks for 14 and the drive returned 18: 14 bytes are copied, the other 18 of the 32
    // are zeroed, and byte 44 gets 14.
    const size_t wanted = std::min<size_t>(srb[kExecSenseLength], kExecSenseSize);
    const size_t returned = std::min<size_t>(result.senseLength, wanted);
    std::memset(srb + kExecSense, 0, kExecSenseSize);
    std::memcpy(srb + kExecSense, sense, returned);
    srb[kExecSenseReturned] = static_cast<uint8_t>(returned);
    // Stored last with release order, so a poller that sees the status also sees every field
    // above.
    srbStoreStatus(srb, status);
}

}  // namespace

Drive::Drive(DriveEntry entry) : m_entry(std::move(entry)), m_timeoutHalfSeconds(kDefaultHalfSeconds) {}

// Queued blocks are ended as aborted before the worker is woken, so it finds an empty queue and
// leaves. A command it is already running finishes first, so join() may wait for it.
Drive::~Drive() {
    {
        std::lock_guard<std::mutex> guard(m_queueLock);
        m_stopping = true;
        for (uint8_t* srb : m_queue)
            srbStoreStatus(srb, kStatusAborted);
        m_queue.clear();
    }
    m_queueChanged.notify_all();
    if (m_worker.joinable())
        m_worker.join();
    if (m_exclusiveFd >= 0)
        sgSystemCalls().close(m_exclusiveFd);
}

void Drive::execute(uint8_t* srb) {
    const uint32_t length = srbGet32(srb, kExecBufferLength);
    auto* buffer = static_cast<uint8_t*>(srbGetPointer(srb, kExecBufferPointer));
    // Zero means the default; the transport takes milliseconds, so 480 half-seconds become 480 ×
    // 500 = 240000 ms.
    const uint32_t halfSeconds = m_timeoutHalfSeconds ? m_timeoutHalfSeconds.load() : kDefaultHalfSeconds;
    uint8_t sense[kSenseSize] = {};
    SgResult result;
    {
        std::lock_guard<std::mutex> guard(m_commandLock);
        result = m_entry.transport->execute(srb + kExecCdb, srb[kExecCdbLength], directionOf(srb[kSrbFlags]), buffer,
                                            length, sense, halfSeconds * 500);
    }
    complete(srb, result, sense, length);
}

void Drive::run(uint8_t* srb) {
    execute(srb);
}

void Drive::queue(uint8_t* srb) {
    std::lock_guard<std::mutex> guard(m_queueLock);
    // Pending is stored before the worker can see the block, so a poller never reads an earlier
    // status.
    srbStoreStatus(srb, kStatusPending);
    m_queue.push_back(srb);
    // The worker starts with the first queued request and lives until the destructor.
    if (!m_worker.joinable())
        m_worker = std::thread(&Drive::workerLoop, this);
    m_queueChanged.notify_all();
}

void Drive::workerLoop() {
    std::unique_lock<std::mutex> guard(m_queueLock);
    for (;;) {
        m_queueChanged.wait(guard, [this] { return m_stopping || !m_queue.empty(); });
        if (m_queue.empty())
            return;
        // The running block is recorded so abort() can refuse it, and the lock is dropped during
        // the command so queue() and abort() are not held up.
        m_running = m_queue.front();
        m_queue.pop_front();
        guard.unlock();
        execute(m_running);
        guard.lock();
        m_running = nullptr;
    }
}

uint8_t Drive::abort(const uint8_t* request) {
    std::lock_guard<std::mutex> guard(m_queueLock);
    auto queued = std::find(m_queue.begin(), m_queue.end(), request);
    if (queued != m_queue.end()) {
        srbStoreStatus(*queued, kStatusAborted);
        m_queue.erase(queued);
        return kStatusDone;
    }
    // A request neither queued nor running, such as one already finished, counts as done.
    return m_running == request ? kStatusAbortFailed : kStatusDone;
}

uint8_t Drive::reset() {
    std::lock_guard<std::mutex> guard(m_commandLock);
    return m_entry.transport->reset() == 0 ? kStatusDone : kStatusError;
}

bool Drive::lock() {
    std::lock_guard<std::mutex> guard(m_exclusiveLock);
    // A second lock without an unlock fails.
    if (m_locked)
        return false;
    // Only a block device gets the O_EXCL open; other devices are locked only against callers of
    // this object.
    if (m_entry.description.blockDevice) {
        m_exclusiveFd = sgSystemCalls().open(m_entry.description.device.c_str(), O_RDONLY | O_EXCL | O_NONBLOCK);
        if (m_exclusiveFd < 0)
            return false;
    }
    m_locked = true;
    return true;
}

bool Drive::unlock() {
    std::lock_guard<std::mutex> guard(m_exclusiveLock);
    // Unlocking a drive that is not locked fails and closes nothing.
    if (!m_locked)
        return false;
    if (m_exclusiveFd >= 0)
        sgSystemCalls().close(m_exclusiveFd);
    m_exclusiveFd = -1;
    m_locked = false;
    return true;
}

}  // namespace crvspti
