#pragma once
// A client of simdrived: execute() with the same shape as Drive::execute, and
// the test API (media, faults, trace, clock) sent as control requests.

#include "simdrive/CommandResult.h"
#include "simdrive/Drive.h"
#include "simdrive/FaultScript.h"
#include "simdrive/Profile.h"

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace simdrive {

class RemoteDrive {
public:
    // Throws std::runtime_error when the daemon cannot be reached.
    explicit RemoteDrive(const std::string& socketPath);
    ~RemoteDrive();
    RemoteDrive(const RemoteDrive&) = delete;
    RemoteDrive& operator=(const RemoteDrive&) = delete;

    // A broken connection gives errno EIO, as an ioctl on a vanished device.
    CommandResult execute(const uint8_t* cdb, size_t cdbLength, Direction direction, uint8_t* buffer, size_t length,
                          uint8_t* sense, uint32_t timeoutMs);

    void createMedium(const std::string& folder, Profile profile, std::optional<int64_t> capacity = std::nullopt);
    void insertMedium(const std::string& folder);
    void ejectMedium();
    void pressTrayButton();
    void addFault(const Fault& fault);
    void clearFaults();
    std::vector<std::string> trace();
    void clearTrace();
    void advanceClockMs(int64_t milliseconds);
    void setPacing(double factor);
    void queueUnitAttention(SenseCode code);
    DriveStatus status();

private:
    // Sends a JSON request and answers the daemon's JSON reply; throws
    // std::runtime_error with the daemon's error text when it refused.
    std::string control(const std::string& request);

    std::mutex mutex_;  // one request at a time on the connection
    int fd_ = -1;
};

}  // namespace simdrive
