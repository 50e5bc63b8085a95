#pragma once
// The command trace of a simulated drive: every CDB with its decoded key
// fields and the answer, for the tests' expected sequences.

#include "simdrive/SenseCode.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace simdrive {

struct TraceEntry {
    int64_t timeUs = 0;               // virtual time at which the command arrived
    std::array<uint8_t, 16> cdb{};
    uint8_t cdbLength = 0;
    std::optional<int64_t> lba;       // of block commands and track/session addresses
    std::optional<int64_t> blocks;    // transfer length of block commands
    uint8_t status = 0;
    SenseCode sense;

    uint8_t opcode() const { return cdb[0]; }
    // "2A lba=0 blocks=32", "5B function=2 number=0", ... and the sense when
    // the command failed: "00 -> 02/3A/00".
    std::string text() const;
};

}  // namespace simdrive
