#pragma once
// The messages between simdrived and its clients (RemoteDrive, the LD_PRELOAD
// shim) on a Unix stream socket: one request, one reply. An execute request
// carries a CDB and the host buffer's size, followed by the data-out bytes;
// its reply carries the command's result, the sense and the data-in bytes.
// A control request carries a JSON text for the test API. Both ends run on
// one machine, so the headers travel in native byte order.

#include "simdrive/CommandResult.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace simdrive::wire {

inline constexpr uint32_t kMagic = 0x444D4953;  // "SIMD"
inline constexpr uint32_t kMaxPayload = 64u << 20;

enum class Kind : uint32_t { Execute = 1, Control = 2 };

struct RequestHeader {
    uint32_t magic = kMagic;
    uint32_t kind = 0;
    uint32_t cdbLength = 0;
    int32_t direction = 0;
    uint32_t dataLength = 0;  // the host buffer's size
    uint32_t timeoutMs = 0;
    uint8_t cdb[16] = {};
    uint32_t payloadLength = 0;
};

struct ReplyHeader {
    uint32_t magic = kMagic;
    uint8_t scsiStatus = 0;
    uint8_t senseLength = 0;
    uint16_t hostStatus = 0;
    uint16_t driverStatus = 0;
    int32_t residual = 0;
    int32_t error = 0;
    uint8_t sense[32] = {};
    uint32_t payloadLength = 0;
};

// Whole-buffer socket I/O, repeated over EINTR and short transfers.
bool sendAll(int fd, const void* data, size_t length);
bool receiveAll(int fd, void* data, size_t length);

// Connects to a daemon's socket; -1 with errno set on failure.
int connectTo(const std::string& path);

// One execute request and its reply on a connection (the caller keeps other
// requests off it meanwhile). A broken connection gives errno EIO, as an
// ioctl on a vanished device does.
CommandResult executeOver(int fd, const uint8_t* cdb, size_t cdbLength, Direction direction, uint8_t* buffer,
                          size_t length, uint8_t* sense, uint32_t timeoutMs);

}  // namespace simdrive::wire
