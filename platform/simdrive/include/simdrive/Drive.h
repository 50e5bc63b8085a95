#pragma once
// A simulated MMC drive behind the SG_IO seam. execute() takes a CDB with its
// data phase exactly as an SG_IO transport hands it to /dev/srN and answers
// as an MMC drive does; the rest is the test API: media in and out, unit
// attention, the command trace, fault scripts and the virtual clock.
// A Drive is safe to use from several threads (one command at a time).

#include "simdrive/CommandResult.h"
#include "simdrive/CommandTrace.h"
#include "simdrive/DriveIdentity.h"
#include "simdrive/FaultScript.h"
#include "simdrive/MediumState.h"
#include "simdrive/VirtualClock.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace simdrive {

class Medium;
class DriveCore;

// Drive state a test may look at.
struct DriveStatus {
    bool trayOpen = false;
    bool mediumPresent = false;
    bool removalPrevented = false;
    bool operationRunning = false;
    int64_t bufferCapacity = 0;
    int64_t bufferLevel = 0;
    uint32_t writeSpeed = 0;  // kB/s
    uint32_t readSpeed = 0;
    bool underrunProtection = false;  // BUFE of mode page 05h
    uint64_t protectedUnderruns = 0;  // times the buffer ran dry with BUFE set
};

class Drive {
public:
    explicit Drive(DriveIdentity identity = {}, std::shared_ptr<VirtualClock> clock = nullptr);
    ~Drive();
    Drive(const Drive&) = delete;
    Drive& operator=(const Drive&) = delete;

    // One command. sense has room for 32 bytes (may be null); timeoutMs 0
    // means no limit.
    CommandResult execute(const uint8_t* cdb, size_t cdbLength, Direction direction, uint8_t* buffer,
                          size_t length, uint8_t* sense, uint32_t timeoutMs);

    // Puts a medium in and closes the tray; the next command that reports
    // unit attention sees 28/00.
    void insert(std::unique_ptr<Medium> medium);
    // Opens the tray and takes the medium out (none when there was none).
    std::unique_ptr<Medium> eject();
    std::unique_ptr<Medium> swap(std::unique_ptr<Medium> medium);
    // The tray button: opens or closes the tray, leaving the medium on it.
    // While the host prevents removal it only raises an eject request event.
    void pressTrayButton();

    std::optional<MediumState> mediumState() const;
    DriveStatus status() const;
    const DriveIdentity& identity() const;

    void addFault(Fault fault);
    void clearFaults();
    void queueUnitAttention(SenseCode code);

    std::vector<TraceEntry> trace() const;
    void clearTrace();

    VirtualClock& clock();
    std::shared_ptr<VirtualClock> sharedClock();

private:
    mutable std::mutex mutex_;  // one command or test call at a time
    std::unique_ptr<DriveCore> core_;
};

}  // namespace simdrive
