#pragma once
// The SCSI request blocks of ASPI for Win32 as crv_spti takes them from the
// recorder library: byte offsets of every field both sides read or write.
// Pointer-free fields keep the published 32-bit offsets. The two address
// fields of the execute request (buffer and post-processing) are
// pointer-sized on this platform and live in its reserved bytes 24-39, so
// that the sense data stays at 64-95 and the operating-system error at 4-7;
// bytes 16-19, where the 32-bit buffer address was, stay zero.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace crvspti {

// Commands (byte 0).
inline constexpr uint8_t kSrbHostAdapterInquiry = 0x00;
inline constexpr uint8_t kSrbGetDeviceType = 0x01;
inline constexpr uint8_t kSrbExecuteScsiCommand = 0x02;
inline constexpr uint8_t kSrbAbort = 0x03;
inline constexpr uint8_t kSrbResetDevice = 0x04;
inline constexpr uint8_t kSrbTimeouts = 0x08;

// Sizes the recorder library allocates.
inline constexpr size_t kHostAdapterInquirySize = 258;
inline constexpr size_t kGetDeviceTypeSize = 112;
inline constexpr size_t kExecuteSize = 96;
inline constexpr size_t kAbortSize = 16;
inline constexpr size_t kResetDeviceSize = 132;
inline constexpr size_t kTimeoutsSize = 16;

// Status values (byte 1 and the results of SendASPI32Command).
inline constexpr uint8_t kStatusPending = 0x00;
inline constexpr uint8_t kStatusDone = 0x01;
inline constexpr uint8_t kStatusAborted = 0x02;
inline constexpr uint8_t kStatusAbortFailed = 0x03;
inline constexpr uint8_t kStatusError = 0x04;
inline constexpr uint8_t kStatusInvalidHostAdapter = 0x81;
inline constexpr uint8_t kStatusNoDevice = 0x82;
inline constexpr uint8_t kStatusInvalidSrb = 0xE0;
inline constexpr uint8_t kStatusOldManager = 0xE1;
inline constexpr uint8_t kStatusIllegalMode = 0xE2;
inline constexpr uint8_t kStatusNoAspi = 0xE3;
inline constexpr uint8_t kStatusBusy = 0xE5;
inline constexpr uint8_t kStatusBufferTooBig = 0xE6;

// Flags (byte 3).
inline constexpr uint8_t kFlagDataIn = 0x08;
inline constexpr uint8_t kFlagDataOut = 0x10;
inline constexpr uint8_t kFlagEventNotify = 0x40;
inline constexpr uint8_t kFlagSetTimeouts = 0x10;

// Host adapter status of an execute request (byte 22).
inline constexpr uint8_t kHostStatusOk = 0x00;
inline constexpr uint8_t kHostStatusCommandTimeout = 0x0B;
inline constexpr uint8_t kHostStatusBusReset = 0x0E;
inline constexpr uint8_t kHostStatusParityError = 0x0F;
inline constexpr uint8_t kHostStatusSelectionTimeout = 0x11;
inline constexpr uint8_t kHostStatusDataOverrun = 0x12;
inline constexpr uint8_t kHostStatusBusFree = 0x13;

// Fields shared by every request.
inline constexpr size_t kSrbCommand = 0;
inline constexpr size_t kSrbStatus = 1;
inline constexpr size_t kSrbAdapter = 2;
inline constexpr size_t kSrbFlags = 3;
inline constexpr size_t kSrbTarget = 8;
inline constexpr size_t kSrbLun = 9;

// Host adapter inquiry.
inline constexpr size_t kInquiryAdapterCount = 8;
inline constexpr size_t kInquiryScsiId = 9;
inline constexpr size_t kInquiryManagerId = 10;
inline constexpr size_t kInquiryIdentifier = 26;
inline constexpr size_t kInquiryIdentifierLength = 16;
inline constexpr size_t kInquiryMaxTargets = 45;
inline constexpr size_t kInquiryMaxTransfer = 46;

// Get device type.
inline constexpr size_t kDeviceTypeField = 10;

// Execute SCSI command.
inline constexpr size_t kExecOsError = 4;
inline constexpr size_t kExecBufferLength = 12;
inline constexpr size_t kExecSenseLength = 20;
inline constexpr size_t kExecCdbLength = 21;
inline constexpr size_t kExecHostStatus = 22;
inline constexpr size_t kExecTargetStatus = 23;
inline constexpr size_t kExecPostProcessing = 24;
inline constexpr size_t kExecBufferPointer = 32;
// Bytes of the buffer the command did not transfer, and the sense bytes the
// drive returned: written back by crv_spti into reserved bytes.
inline constexpr size_t kExecResidual = 40;
inline constexpr size_t kExecSenseReturned = 44;
inline constexpr size_t kExecCdb = 48;
inline constexpr size_t kExecCdbMaximum = 16;
inline constexpr size_t kExecSense = 64;
inline constexpr size_t kExecSenseSize = 32;

// Abort: the request to abort.
inline constexpr size_t kAbortTarget = 8;

// Get/set timeouts: seconds x 2.
inline constexpr size_t kTimeoutHalfSeconds = 10;

static_assert(kExecSense + kExecSenseSize == kExecuteSize);
static_assert(kExecBufferPointer + sizeof(void*) <= kExecResidual);
static_assert(kAbortTarget + sizeof(void*) <= kAbortSize);

// Little-endian fields, as the requests hold them.
inline uint32_t srbGet32(const uint8_t* srb, size_t offset) {
    uint32_t value;
    std::memcpy(&value, srb + offset, sizeof value);
    return value;
}
inline void srbPut32(uint8_t* srb, size_t offset, uint32_t value) {
    std::memcpy(srb + offset, &value, sizeof value);
}
inline void* srbGetPointer(const uint8_t* srb, size_t offset) {
    void* value;
    std::memcpy(&value, srb + offset, sizeof value);
    return value;
}
inline void srbPutPointer(uint8_t* srb, size_t offset, const void* value) {
    std::memcpy(srb + offset, &value, sizeof value);
}

// The status byte of a request that a worker thread completes: written last
// with release order, read with acquire order, so that the sense, the OS
// error and the data are in place when the poller sees the final status.
inline uint8_t srbLoadStatus(uint8_t* srb) {
    return std::atomic_ref<uint8_t>(srb[kSrbStatus]).load(std::memory_order_acquire);
}
inline void srbStoreStatus(uint8_t* srb, uint8_t status) {
    std::atomic_ref<uint8_t>(srb[kSrbStatus]).store(status, std::memory_order_release);
}

}  // namespace crvspti
