/*
 * Dispatches each ASPI request block by its command byte to a handler. The handler finds the drive
 * of the block's adapter through DriveList, fills the result fields and stores the status through
 * finish(). Execute requests are checked here, then either run on the caller's thread or queued to
 * the drive's worker. When queued, the caller polls byte 1 until it leaves pending. Each adapter
 * has one drive, at target 0 and LUN 0.
 */
#include "aspiEmulation.h"

#include <algorithm>
#include <cstring>

#include "DriveList.h"
#include "crv_spti/aspiSrb.h"

namespace crvspti {
namespace {

constexpr char kManagerId[] = "crv_spti SG_IO";
constexpr char kAdapterName[] = "SG";

uint8_t finish(uint8_t* srb, uint8_t status) {
    // Release order, as for every final status.
    srbStoreStatus(srb, status);
    return status;
}

// The drive of a request's adapter and target; null with the status to
// answer when there is none.
std::shared_ptr<Drive> driveOf(const uint8_t* srb, bool checkTarget, uint8_t& failure) {
    std::shared_ptr<Drive> drive = DriveList::instance().drive(srb[kSrbAdapter]);
    if (!drive) {
        failure = kStatusInvalidHostAdapter;
        return nullptr;
    }
    // Each adapter serves one drive, so any target or LUN but 0 has no device.
    if (checkTarget && (srb[kSrbTarget] != 0 || srb[kSrbLun] != 0)) {
        failure = kStatusNoDevice;
        return nullptr;
    }
    return drive;
}

uint8_t inquireAdapter(uint8_t* srb) {
    uint8_t failure = 0;
    std::shared_ptr<Drive> drive = driveOf(srb, false, failure);
    // The count is written before the adapter check, so even an inquiry for a missing adapter
    // reports how many adapters there are.
    srb[kInquiryAdapterCount] = static_cast<uint8_t>(DriveList::instance().count());
    if (!drive)
        return finish(srb, failure);
    srb[kInquiryScsiId] = 7;
    // The name is copied without its NUL.
    std::memcpy(srb + kInquiryManagerId, kManagerId, sizeof kManagerId - 1);
    std::memset(srb + kInquiryIdentifier, 0, kInquiryIdentifierLength);
    std::memcpy(srb + kInquiryIdentifier, kAdapterName, sizeof kAdapterName - 1);
    srb[kInquiryMaxTargets] = 1;
    // The reported maximum is never below kMinimumTransfer.
    srbPut32(srb, kInquiryMaxTransfer, std::max(drive->description().maxTransfer, kMinimumTransfer));
    return finish(srb, kStatusDone);
}

uint8_t getDeviceType(uint8_t* srb) {
    uint8_t failure = 0;
    std::shared_ptr<Drive> drive = driveOf(srb, true, failure);
    if (!drive)
        return finish(srb, failure);
    srb[kDeviceTypeField] = drive->description().deviceType;
    return finish(srb, kStatusDone);
}

// The CDB length of a request that leaves byte 21 empty: by the opcode's group.
uint8_t cdbLengthOf(const uint8_t* srb) {
    if (srb[kExecCdbLength])
        return srb[kExecCdbLength];
    // The top three opcode bits give the group: 0x28 is group 1 and 10 bytes, 0xA8 group 5 and 12
    // bytes. Groups 3, 6 and 7 give 0, which the caller rejects.
    switch (srb[kExecCdb] >> 5) {
    case 0: return 6;
    case 1:
    case 2: return 10;
    case 4: return 16;
    case 5: return 12;
    default: return 0;
    }
}

uint8_t executeCommand(uint8_t* srb) {
    uint8_t failure = 0;
    std::shared_ptr<Drive> drive = driveOf(srb, true, failure);
    if (!drive)
        return finish(srb, failure);
    const uint8_t cdbLength = cdbLengthOf(srb);
    const uint32_t length = srbGet32(srb, kExecBufferLength);
    // A zero or over-long CDB, or a non-zero length without a buffer, makes the block invalid.
    if (cdbLength == 0 || cdbLength > kExecCdbMaximum || (length && !srbGetPointer(srb, kExecBufferPointer)))
        return finish(srb, kStatusInvalidSrb);
    if (length > drive->description().maxTransfer)
        return finish(srb, kStatusBufferTooBig);
    // The derived length is written back, because the drive reads it from byte 21.
    srb[kExecCdbLength] = cdbLength;
    // With the event-notify flag the command runs on this thread and its final status is answered.
    // Otherwise the block is queued and pending is answered while the worker runs it.
    if (srb[kSrbFlags] & kFlagEventNotify) {
        drive->run(srb);
        return srbLoadStatus(srb);
    }
    drive->queue(srb);
    return kStatusPending;
}

uint8_t abortRequest(uint8_t* srb) {
    uint8_t failure = 0;
    std::shared_ptr<Drive> drive = driveOf(srb, false, failure);
    if (!drive)
        return finish(srb, failure);
    const auto* request = static_cast<const uint8_t*>(srbGetPointer(srb, kAbortTarget));
    // A null pointer to the request to abort makes the block invalid.
    return finish(srb, request ? drive->abort(request) : kStatusInvalidSrb);
}

uint8_t resetDevice(uint8_t* srb) {
    uint8_t failure = 0;
    std::shared_ptr<Drive> drive = driveOf(srb, true, failure);
    if (!drive)
        return finish(srb, failure);
    return finish(srb, drive->reset());
}

uint8_t timeouts(uint8_t* srb) {
    uint8_t failure = 0;
    std::shared_ptr<Drive> drive = driveOf(srb, false, failure);
    if (!drive)
        return finish(srb, failure);
    // With the set flag the value is stored for the drive; otherwise the current value is written
    // back, in half seconds.
    if (srb[kSrbFlags] & kFlagSetTimeouts)
        drive->setTimeoutHalfSeconds(srbGet32(srb, kTimeoutHalfSeconds));
    else
        srbPut32(srb, kTimeoutHalfSeconds, drive->timeoutHalfSeconds());
    return finish(srb, kStatusDone);
}

}  // namespace

uint32_t supportInfo() {
    const size_t count = DriveList::instance().count();
    // Two drives give 0x0102; the count is capped at 255 to fit its byte.
    return (uint32_t{kStatusDone} << 8) | static_cast<uint32_t>(std::min<size_t>(count, 255));
}

uint32_t sendRequest(uint8_t* srb) {
    // A null block gets the invalid-SRB status without anything being written.
    if (!srb)
        return kStatusInvalidSrb;
    switch (srb[kSrbCommand]) {
    case kSrbHostAdapterInquiry: return inquireAdapter(srb);
    case kSrbGetDeviceType: return getDeviceType(srb);
    case kSrbExecuteScsiCommand: return executeCommand(srb);
    case kSrbAbort: return abortRequest(srb);
    case kSrbResetDevice: return resetDevice(srb);
    case kSrbTimeouts: return timeouts(srb);
    default: return finish(srb, 0x80);
    }
}

}  // namespace crvspti
