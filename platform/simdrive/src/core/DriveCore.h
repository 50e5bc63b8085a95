#pragma once
// The state of a simulated drive and the way every command runs through it:
// trace, faults, unit attention, long operations, readiness, the handler,
// then the data phase, the sense and the time the command took.

#include "CommandContext.h"
#include "CueSheet.h"
#include "WriteBuffer.h"
#include "WriteParametersPage.h"
#include "simdrive/CommandResult.h"
#include "simdrive/CommandTrace.h"
#include "simdrive/DriveIdentity.h"
#include "simdrive/FaultScript.h"
#include "simdrive/Medium.h"
#include "simdrive/VirtualClock.h"

#include <deque>
#include <memory>
#include <optional>
#include <vector>

namespace simdrive {

// A command sent with the Immed bit that keeps the drive busy: commands that
// need the medium answer NOT READY with this sense and the progress so far.
struct LongOperation {
    SenseCode sense;
    int64_t startUs = 0;
    int64_t endUs = 0;
};

// Media events of GET EVENT STATUS NOTIFICATION.
enum class MediaEvent : uint8_t { None = 0, EjectRequest = 1, NewMedia = 2, MediaRemoval = 3 };

class DriveCore {
public:
    DriveCore(DriveIdentity identity, std::shared_ptr<VirtualClock> clock);

    CommandResult execute(const uint8_t* cdb, size_t cdbLength, Direction direction, uint8_t* buffer,
                          size_t length, uint8_t* sense, uint32_t timeoutMs);

    // Tray and media (test API and START STOP UNIT).
    void insert(std::unique_ptr<Medium> medium);
    std::unique_ptr<Medium> takeMedium();
    void openTray();
    void closeTray();

    bool mediumLoaded() const { return medium && !trayOpen; }
    bool mediumUsable() const;
    // While page 05h asks for test writing, recording runs on a copy of the
    // state that nothing stores; the medium stays as it was.
    const MediumState& state() const { return simulation ? *simulation : medium->state(); }
    void commit(const MediumState& next, Medium::Change change = Medium::Change::Shape);
    // A change that test writing does not simulate (blanking, formatting).
    void commitToMedium(const MediumState& next);
    bool simulating() const { return simulation.has_value(); }
    void syncSimulation();
    uint16_t currentProfile() const;

    bool operationRunning(int64_t nowUs) const { return operation && nowUs < operation->endUs; }
    uint16_t operationProgress(int64_t nowUs) const;
    // A long operation: with Immed the command returns at once and the drive
    // stays busy; without, the command itself takes that long.
    void runOperation(CommandContext& ctx, bool immediate, SenseCode busySense, int64_t durationUs);

    uint32_t writeSpeed() const;  // kB/s for the loaded medium
    uint32_t readSpeed() const;
    std::vector<uint32_t> mediumWriteSpeeds() const;
    uint32_t maxReadSpeed() const;
    int64_t nowUs() { return clock->nowUs(); }

    DriveIdentity identity;
    std::shared_ptr<VirtualClock> clock;
    std::unique_ptr<Medium> medium;
    bool trayOpen = false;
    bool removalPrevented = false;
    std::deque<SenseCode> unitAttentions;
    MediaEvent mediaEvent = MediaEvent::None;
    WriteParametersPage writeParameters;
    uint8_t timeoutPageFlags = 0;
    uint32_t requestedWriteSpeed = 0;  // 0: the fastest for the medium
    uint32_t requestedReadSpeed = 0;
    WriteBuffer buffer;
    uint64_t protectedUnderruns = 0;
    std::optional<LongOperation> operation;
    std::optional<CueSheet> cueSheet;
    std::optional<MediumState> simulation;
    int64_t backgroundFormatEndUs = 0;
    FaultScript faults;
    std::vector<TraceEntry> trace;

private:
    void dispatch(CommandContext& ctx);
    void record(const TraceEntry& entry);
    void finishBackgroundFormat(int64_t nowUs);
    CommandResult complete(CommandContext& ctx, uint8_t* sense, uint32_t timeoutMs, TraceEntry& entry,
                           const std::optional<Fault>& fault);
};

}  // namespace simdrive
