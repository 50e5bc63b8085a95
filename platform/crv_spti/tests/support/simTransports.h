#pragma once
// Transports for tests: the simulated drive in process, and a scripted drive
// whose answers a test writes as a function.

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "crv_spti/DriveDescription.h"
#include "crv_spti/ISgTransport.h"
#include "simdrive/Drive.h"

namespace crvspti::test {

inline SgResult toSgResult(const simdrive::CommandResult& outcome) {
    SgResult result;
    result.status = outcome.scsiStatus;
    result.host = outcome.hostStatus;
    result.driver = outcome.driverStatus;
    result.residual = outcome.residual;
    result.error = outcome.error;
    result.senseLength = outcome.senseLength;
    return result;
}

// A simulated drive that the test keeps and scripts (the transport only
// borrows it).
class InProcessSimTransport : public ISgTransport {
public:
    explicit InProcessSimTransport(simdrive::Drive& drive) : m_drive(drive) {}

    SgResult execute(const uint8_t* cdb, size_t cdbLength, Direction direction, uint8_t* buffer, size_t length,
                     uint8_t* sense, uint32_t timeoutMs) override {
        return toSgResult(m_drive.execute(cdb, cdbLength, static_cast<simdrive::Direction>(direction), buffer, length,
                                          sense, timeoutMs));
    }

private:
    simdrive::Drive& m_drive;
};

struct ScriptedCommand {
    std::vector<uint8_t> cdb;
    Direction direction;
    size_t length;
    uint32_t timeoutMs;
    // The bytes sent to the drive.
    std::vector<uint8_t> data;
};

// Answers each command with the test's function, which may fill the buffer
// and the sense; every command is recorded.
class ScriptedTransport : public ISgTransport {
public:
    using Answer = std::function<SgResult(const ScriptedCommand&, uint8_t* buffer, uint8_t* sense)>;

    explicit ScriptedTransport(Answer answer, std::vector<ScriptedCommand>* log = nullptr)
        : m_answer(std::move(answer)), m_log(log) {}

    SgResult execute(const uint8_t* cdb, size_t cdbLength, Direction direction, uint8_t* buffer, size_t length,
                     uint8_t* sense, uint32_t timeoutMs) override {
        ScriptedCommand command{std::vector<uint8_t>(cdb, cdb + cdbLength), direction, length, timeoutMs, {}};
        if (direction == Direction::ToDevice && buffer)
            command.data.assign(buffer, buffer + length);
        if (m_log)
            m_log->push_back(command);
        return m_answer(command, buffer, sense);
    }

private:
    Answer m_answer;
    std::vector<ScriptedCommand>* m_log;
};

inline DriveEntry driveEntry(std::unique_ptr<ISgTransport> transport, std::string vendor = "SIMDRIVE",
                             std::string model = "BD-RE SIM", uint32_t maxTransfer = 65536) {
    DriveEntry entry;
    entry.description.device = "/dev/simsr0";
    entry.description.vendor = std::move(vendor);
    entry.description.model = std::move(model);
    entry.description.revision = "1.00";
    entry.description.maxTransfer = maxTransfer;
    entry.transport = std::move(transport);
    return entry;
}

// Fixed-format sense as drives return it.
inline SgResult checkCondition(uint8_t* sense, uint8_t key, uint8_t asc, uint8_t ascq) {
    std::memset(sense, 0, kSenseSize);
    sense[0] = 0x70;
    sense[2] = key;
    sense[7] = 10;
    sense[12] = asc;
    sense[13] = ascq;
    SgResult result;
    result.status = kScsiCheckCondition;
    result.driver = kDriverSense;
    result.senseLength = 18;
    return result;
}

}  // namespace crvspti::test
