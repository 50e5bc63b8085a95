#pragma once
// One command on its way through the drive: the CDB and the host's data
// buffer going in; the reply, the sense and the time it took coming out.
// Handlers read CDB fields through it and answer through it.

#include "Bytes.h"
#include "simdrive/CommandResult.h"
#include "simdrive/SenseCode.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace simdrive {

class DriveCore;

struct CommandContext {
    CommandContext(DriveCore& drive, const uint8_t* cdb, size_t cdbLength, Direction direction, uint8_t* buffer,
                   size_t length)
        : drive(drive), cdb(cdb), cdbLength(cdbLength), direction(direction), buffer(buffer), bufferLength(length) {}

    DriveCore& drive;
    const uint8_t* cdb;
    size_t cdbLength;
    Direction direction;
    uint8_t* buffer;
    size_t bufferLength;

    // Reply of a data-in command: the whole answer; execute() sends at most
    // the allocation length of it. A block transfer must fit the host buffer.
    std::vector<uint8_t> reply;
    size_t allocation = 0;
    bool blockTransfer = false;
    size_t dataOutTaken = 0;

    std::optional<SenseCode> sense;
    std::optional<uint16_t> progress;
    std::optional<uint32_t> information;
    std::optional<uint16_t> fieldPointer;  // byte of the CDB that was refused
    bool hostError = false;
    int64_t durationUs = 0;

    uint8_t byte(size_t i) const { return i < cdbLength ? cdb[i] : 0; }
    uint16_t field16(size_t i) const { return static_cast<uint16_t>(byte(i) << 8 | byte(i + 1)); }
    uint32_t field24(size_t i) const { return uint32_t(byte(i)) << 16 | field16(i + 1); }
    uint32_t field32(size_t i) const { return uint32_t(byte(i)) << 24 | field24(i + 1); }
    bool bit(size_t i, int n) const { return (byte(i) >> n & 1) != 0; }

    void fail(SenseCode code) { sense = code; }
    void failField(size_t cdbByte) {
        sense = sense::kInvalidFieldInCdb;
        fieldPointer = static_cast<uint16_t>(cdbByte);
    }
    bool failed() const { return sense.has_value() || hostError; }

    void replyWith(std::vector<uint8_t> data, size_t allocationLength) {
        reply = std::move(data);
        allocation = allocationLength;
    }

    // The data a data-out command needs: exactly that many bytes of the host
    // buffer, or null (host error) when the host did not send them.
    const uint8_t* takeData(size_t bytes) {
        if (bytes == 0) return buffer;
        if (direction != Direction::ToDevice || !buffer || bufferLength < bytes) {
            hostError = true;
            return nullptr;
        }
        dataOutTaken = bytes;
        return buffer;
    }
};

}  // namespace simdrive
