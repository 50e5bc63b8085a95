/*
 * Maps each opcode the drive answers to its CDB length, flags and handler, and reads the block
 * range a CDB addresses. commandInfo scans the table from the front, and the closing row with a
 * null handler is never returned, so opcode FFh finds nothing. blockRangeOf reads the start
 * address as a signed 32-bit value from bytes 2–5 and the count from wherever each opcode keeps
 * it. Any CDB byte past the given length reads as zero.
 */
#include "Commands.h"

#include <array>

namespace simdrive::commands {
namespace {

constexpr uint8_t kMedium = kNeedsMedium;
constexpr uint8_t kNoUa = kNoUnitAttention;

// Several opcodes share one handler: 28h and A8h both go to read, and 2Ah, 2Eh and AAh to write.
constexpr std::array<CommandInfo, 38> kCommands{{
    {0x00, 6, kMedium, testUnitReady},
    {0x03, 6, kNoUa, requestSense},
    {0x04, 6, kMedium, formatUnit},
    {0x12, 6, kNoUa, inquiry},
    {0x1B, 6, 0, startStopUnit},
    {0x1E, 6, 0, preventAllowMediumRemoval},
    {0x23, 10, kMedium, readFormatCapacities},
    {0x25, 10, kMedium, readCapacity},
    {0x28, 10, kMedium, read},
    {0x2A, 10, kMedium, write},
    {0x2E, 10, kMedium, write},
    {0x2F, 10, kMedium, verify10},
    {0x35, 10, kMedium, synchronizeCache},
    {0x43, 10, kMedium, readTocPmaAtip},
    {0x45, 10, kMedium, playAudio10},
    {0x46, 10, kNoUa, getConfiguration},
    {0x4A, 10, kNoUa, getEventStatusNotification},
    {0x4B, 10, kMedium, pauseResume},
    {0x51, 10, kMedium, readDiscInformation},
    {0x52, 10, kMedium, readTrackInformation},
    {0x53, 10, kMedium, reserveTrack},
    {0x54, 10, kMedium, sendOpcInformation},
    {0x55, 10, 0, modeSelect10},
    {0x5A, 10, 0, modeSense10},
    {0x5B, 10, kMedium, closeTrackSession},
    {0x5C, 10, 0, readBufferCapacity},
    {0x5D, 10, kMedium, sendCueSheet},
    {0xA1, 12, kMedium, blank},
    {0xA8, 12, kMedium, read},
    {0xAA, 12, kMedium, write},
    {0xAC, 12, 0, getPerformance},
    {0xAD, 12, kMedium, readDiscStructure},
    {0xB6, 12, 0, setStreaming},
    {0xBB, 12, 0, setCdSpeed},
    {0xBD, 12, 0, mechanismStatus},
    {0xBE, 12, kMedium, readCd},
    {0xBF, 12, kMedium, sendDiscStructure},
    {0xFF, 0, 0, nullptr},
}};

}  // namespace

// Linear search; an unknown opcode yields null, and the caller decides how to refuse it.
const CommandInfo* commandInfo(uint8_t opcode) {
    for (const auto& info : kCommands)
        if (info.handler && info.opcode == opcode) return &info;
    return nullptr;
}

BlockRange blockRangeOf(const uint8_t* cdb, size_t length) {
    auto at = [&](size_t i) -> uint32_t { return i < length ? cdb[i] : 0; };
    // The cast through int32_t makes addresses with the top bit set negative, e.g. bytes FF FF FF
    // 6A give -150.
    auto lba = [&] { return static_cast<int64_t>(static_cast<int32_t>(at(2) << 24 | at(3) << 16 | at(4) << 8 | at(5))); };
    // Reads cdb[0] without a length check, so the CDB must hold at least one byte.
    switch (cdb[0]) {
    case 0x28:
    case 0x2A:
    case 0x2E:
    // Ten-byte forms keep a 16-bit count in bytes 7–8, e.g. 00 10 gives 16 blocks.
    case 0x2F: return {lba(), at(7) << 8 | at(8)};
    case 0xA8:
    case 0xAA: return {lba(), at(6) << 24 | at(7) << 16 | at(8) << 8 | at(9)};
    case 0xBE: return {lba(), at(6) << 16 | at(7) << 8 | at(8)};
    case 0x52:
    case 0xA1: return {lba(), std::nullopt};
    // CLOSE TRACK/SESSION reports the 16-bit number in bytes 4–5 in the lba field.
    case 0x5B: return {at(4) << 8 | at(5), std::nullopt};
    default: return {};
    }
}

}  // namespace simdrive::commands
