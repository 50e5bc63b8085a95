#pragma once
// The MMC commands the simulated drive answers, one handler each, and the
// table that says how long each CDB is and how it meets a busy drive, a
// missing medium and a pending unit attention.

#include "CommandContext.h"

#include <cstdint>
#include <optional>

namespace simdrive::commands {

void testUnitReady(CommandContext& ctx);
void requestSense(CommandContext& ctx);
void inquiry(CommandContext& ctx);
void getConfiguration(CommandContext& ctx);
void modeSense10(CommandContext& ctx);
void modeSelect10(CommandContext& ctx);
void readDiscInformation(CommandContext& ctx);
void readTrackInformation(CommandContext& ctx);
void readTocPmaAtip(CommandContext& ctx);
void readCapacity(CommandContext& ctx);
void readFormatCapacities(CommandContext& ctx);
void readDiscStructure(CommandContext& ctx);
void sendDiscStructure(CommandContext& ctx);
void read(CommandContext& ctx);
void readCd(CommandContext& ctx);
void write(CommandContext& ctx);
void verify10(CommandContext& ctx);
void sendCueSheet(CommandContext& ctx);
void reserveTrack(CommandContext& ctx);
void sendOpcInformation(CommandContext& ctx);
void closeTrackSession(CommandContext& ctx);
void blank(CommandContext& ctx);
void formatUnit(CommandContext& ctx);
void synchronizeCache(CommandContext& ctx);
void getPerformance(CommandContext& ctx);
void setCdSpeed(CommandContext& ctx);
void setStreaming(CommandContext& ctx);
void readBufferCapacity(CommandContext& ctx);
void mechanismStatus(CommandContext& ctx);
void preventAllowMediumRemoval(CommandContext& ctx);
void startStopUnit(CommandContext& ctx);
void getEventStatusNotification(CommandContext& ctx);
void playAudio10(CommandContext& ctx);
void pauseResume(CommandContext& ctx);

enum CommandFlags : uint8_t {
    kNeedsMedium = 1,       // NOT READY without a usable medium or while a long operation runs
    kNoUnitAttention = 2,   // never reports a pending unit attention
};

struct CommandInfo {
    uint8_t opcode;
    uint8_t cdbLength;
    uint8_t flags;
    void (*handler)(CommandContext&);
};

const CommandInfo* commandInfo(uint8_t opcode);

// The blocks a CDB addresses, for the trace and the LBA keys of faults.
struct BlockRange {
    std::optional<int64_t> lba;
    std::optional<int64_t> blocks;
};
BlockRange blockRangeOf(const uint8_t* cdb, size_t cdbLength);

}  // namespace simdrive::commands

namespace simdrive {
// Formatted capacity of a BD-RE formatted with the default spare areas.
int64_t bdDefaultFormattedBlocks(int64_t capacity);
}  // namespace simdrive
