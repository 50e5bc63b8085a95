#pragma once
// A scripted drive opened through a driver whose replies the test sets per
// opcode: the bytes a drive sends (cut to the allocation, the residual set
// from what is left) or a CHECK CONDITION with a sense key. Opcodes without
// a reply answer CHECK CONDITION, ILLEGAL REQUEST.

#include <functional>
#include <map>
#include <vector>

#include "driverTestSupport.h"

namespace drive_commands::test {

class ScriptedReplies {
public:
    using Bytes = std::vector<uint8_t>;
    using Answer = std::function<Bytes(const crvspti::test::ScriptedCommand&)>;

    ScriptedReplies()
        : m_drive(answeringInquiry([this](const crvspti::test::ScriptedCommand& command, uint8_t* buffer,
                                          uint8_t* sense) { return answer(command, buffer, sense); })) {}

    DriveContext* open(const char* driver = "MMC-DVD-+RW") {
        DriveContext* context = m_drive.open(driver);
        m_drive.log().clear();
        m_drive.sink.reports.clear();
        return context;
    }
    void on(uint8_t opcode, Answer answer) { m_answers[opcode] = std::move(answer); }
    void on(uint8_t opcode, Bytes bytes) {
        m_answers[opcode] = [bytes](const crvspti::test::ScriptedCommand&) { return bytes; };
    }
    // The opcode fails with the sense key (ASC 24h).
    void failing(uint8_t opcode, uint8_t key = 5) { m_failures[opcode] = key; }
    // Sent replies stop after this many bytes (the residual says so).
    void cutTo(size_t bytes) { m_cut = bytes; }
    std::vector<crvspti::test::ScriptedCommand>& log() { return m_drive.log(); }
    RecordingSink& sink() { return m_drive.sink; }
    std::vector<std::string> plainTexts() const { return m_drive.sink.plainTexts(); }

private:
    crvspti::SgResult answer(const crvspti::test::ScriptedCommand& command, uint8_t* buffer, uint8_t* sense) {
        const uint8_t opcode = command.cdb[0];
        const auto failure = m_failures.find(opcode);
        const auto found = m_answers.find(opcode);
        if (failure != m_failures.end() || found == m_answers.end()) {
            crvspti::SgResult result;
            result.status = crvspti::kScsiCheckCondition;
            result.driver = crvspti::kDriverSense;
            result.residual = static_cast<int32_t>(command.length);
            sense[0] = 0x70;
            sense[2] = failure != m_failures.end() ? failure->second : 5;
            sense[7] = 10;
            sense[12] = 0x24;
            result.senseLength = 18;
            return result;
        }
        Bytes bytes = found->second(command);
        if (bytes.size() > m_cut)
            bytes.resize(m_cut);
        if (command.direction != crvspti::Direction::FromDevice) {
            crvspti::SgResult result;
            result.residual = 0;
            return result;
        }
        return reply(buffer, command.length, bytes);
    }

    OpenedScriptedDriveFixture m_drive;
    std::map<uint8_t, Answer> m_answers;
    std::map<uint8_t, uint8_t> m_failures;
    size_t m_cut = SIZE_MAX;
};

// A big-endian 16-bit length followed by the bytes.
inline std::vector<uint8_t> withLength16(uint16_t length, std::vector<uint8_t> rest) {
    rest.insert(rest.begin(), {static_cast<uint8_t>(length >> 8), static_cast<uint8_t>(length)});
    return rest;
}

}  // namespace drive_commands::test
