/*
 * Puts a SCSI-2 front on simdrive::Drive by rewriting commands before they reach it. execute
 * switches on the opcode. MMC commands are refused with ILLEGAL REQUEST and ASC 20h. The six-byte
 * mode commands and READ(10) are either served here or rewritten as MODE SENSE(10) and READ CD for
 * the simulator. Every other command passes through unchanged. MODE SELECT(6) sets the one piece
 * of state, the block size, which READ(10) and MODE SENSE(6) then use, and readAudioOnlyByD8 moves
 * raw audio from READ(10) to D8h. The simulator's trace therefore shows the rewritten commands,
 * not the ones the driver sent.
 */
#pragma once
// A SCSI-2 CD-ROM reader made of the simulated drive: it knows neither GET
// CONFIGURATION nor READ CD, takes its block size from MODE SELECT(6) and
// answers READ(10) in that block size (2048 user data, 2336 Mode 2 without
// sync and header, 2352 raw), and MODE SENSE(6) with its block descriptor
// and the simulator's pages.

#include <cstring>
#include <vector>

#include "crv_spti/ISgTransport.h"
#include "drive_commands/recorder_library/byteOrder.h"
#include "simTransports.h"
#include "simdrive/Drive.h"

namespace drive_commands::test {

class Scsi2DriveTransport : public crvspti::ISgTransport {
public:
    explicit Scsi2DriveTransport(simdrive::Drive& drive) : m_drive(drive) {}

    crvspti::SgResult execute(const uint8_t* cdb, size_t cdbLength, crvspti::Direction direction, uint8_t* buffer,
                              size_t length, uint8_t* sense, uint32_t timeoutMs) override {
        // GET CONFIGURATION, READ CD, GET PERFORMANCE, MODE SENSE(10) and MODE SELECT(10) are
        // refused here, so only the rewritten forms built below reach the simulator.
        switch (cdb[0]) {
        case 0x46:
        case 0xBE:
        case 0xAC:
        case 0x5A:
        case 0x55: return crvspti::test::checkCondition(sense, 5, 0x20, 0);
        case 0x1A: return modeSense6(cdb, buffer, length, sense, timeoutMs);
        case 0x15: return modeSelect6(buffer, length, sense);
        case 0x28:
            // In D8h mode a raw 2352-byte READ(10) gets ASC 64h, so audio can be read only through
            // D8h.
            if (m_audioOnlyByD8 && m_blockSize == 2352)
                return crvspti::test::checkCondition(sense, 5, 0x64, 0);
            return read10(cdb, buffer, length, sense, timeoutMs);
        case 0xD8:
            if (!m_audioOnlyByD8)
                return crvspti::test::checkCondition(sense, 5, 0x20, 0);
            return readD8(cdb, buffer, length, sense, timeoutMs);
        default: return pass(cdb, cdbLength, direction, buffer, length, sense, timeoutMs);
        }
    }
    int32_t blockSize() const { return m_blockSize; }
    // Audio only through the vendor command D8h (LBA at bytes 2-5, count at
    // 6-9), as some readers of the time did.
    void readAudioOnlyByD8() { m_audioOnlyByD8 = true; }

private:
    crvspti::SgResult pass(const uint8_t* cdb, size_t cdbLength, crvspti::Direction direction, uint8_t* buffer,
                           size_t length, uint8_t* sense, uint32_t timeoutMs) {
        return crvspti::test::toSgResult(m_drive.execute(cdb, cdbLength, static_cast<simdrive::Direction>(direction),
                                                         buffer, length, sense, timeoutMs));
    }

    crvspti::SgResult modeSense6(const uint8_t* cdb, uint8_t* buffer, size_t length, uint8_t* sense,
                                 uint32_t timeoutMs) {
        // This is a four-byte header and one 8-byte block descriptor. Byte 3 is the descriptor
        // length, and bytes 9-11 hold the block length from the last MODE SELECT(6).
        std::vector<uint8_t> data(12, 0);
        data[3] = 8;
        WriteBigEndian24(data.data() + 9, static_cast<uint32_t>(m_blockSize));
        const uint8_t page = cdb[2] & 0x3F;
        if (page != 0) {
            // Sends MODE SENSE(10) for the same page control and page code, with an allocation
            // length of 1000h (4096 bytes) to match the reply buffer; DBD is clear, so the reply
            // carries a block descriptor.
            uint8_t ten[10] = {0x5A, 0, cdb[2], 0, 0, 0, 0, 0x10, 0, 0};
            std::vector<uint8_t> reply(4096, 0);
            const crvspti::SgResult result = pass(ten, 10, crvspti::Direction::FromDevice, reply.data(), reply.size(),
                                                  sense, timeoutMs);
            if (result.status != crvspti::kScsiGood)
                return result;
            // The reply's pages start after its 8-byte header and its block descriptor, whose
            // length is at bytes 6-7. They end at the mode data length plus 2, capped at the
            // buffer, and only those page bytes are appended after the six-byte header and
            // descriptor.
            const size_t total = std::min<size_t>(static_cast<size_t>(ReadBigEndian16(reply.data())) + 2, reply.size());
            const size_t pages = 8 + static_cast<size_t>(ReadBigEndian16(reply.data() + 6));
            if (total > pages)
                data.insert(data.end(), reply.begin() + static_cast<std::ptrdiff_t>(pages),
                            reply.begin() + static_cast<std::ptrdiff_t>(total));
        }
        // The six-byte header's mode data length is one byte counting what follows it, so the data
        // is capped at 255 bytes. For example, a 20-byte page gives 12 + 20 = 32 bytes and byte 0
        // = 31.
        data.resize(std::min<size_t>(data.size(), 255));
        data[0] = static_cast<uint8_t>(data.size() - 1);
        return reply(buffer, length, data);
    }

    crvspti::SgResult modeSelect6(const uint8_t* buffer, size_t length, uint8_t* sense) {
        // Only a parameter list holding the header and an 8-byte descriptor changes the block
        // size, read from its bytes 9-11. Sizes other than the three READ(10) can map get ASC 26h,
        // and lists without a descriptor are accepted with nothing changed.
        if (length >= 12 && buffer[3] == 8) {
            const int32_t size = ReadBigEndian24(buffer + 9);
            if (size != 2048 && size != 2336 && size != 2352)
                return crvspti::test::checkCondition(sense, 5, 0x26, 0);
            m_blockSize = size;
        }
        return {};
    }

    crvspti::SgResult read10(const uint8_t* cdb, uint8_t* buffer, size_t length, uint8_t* sense, uint32_t timeoutMs) {
        // READ(10)'s LBA (bytes 2-5) and 16-bit count (bytes 7-8) go into READ CD's LBA and 24-bit
        // length. Byte 9 asks for user data only (10h) at 2048; subheader, user data and EDC/ECC
        // (58h) at 2336; and sync, all headers, user data and EDC/ECC (F8h) at 2352.
        uint8_t readCd[12] = {0xBE, 0, cdb[2], cdb[3], cdb[4], cdb[5], 0, cdb[7], cdb[8], 0x10, 0, 0};
        if (m_blockSize == 2336)
            readCd[9] = 0x58;
        else if (m_blockSize == 2352)
            readCd[9] = 0xF8;
        return pass(readCd, 12, crvspti::Direction::FromDevice, buffer, length, sense, timeoutMs);
    }

    crvspti::SgResult readD8(const uint8_t* cdb, uint8_t* buffer, size_t length, uint8_t* sense, uint32_t timeoutMs) {
        // D8h's count at bytes 6-9 keeps only its low three bytes for READ CD's 24-bit length, and
        // every D8h read is raw (F8h).
        const uint8_t readCd[12] = {0xBE, 0, cdb[2], cdb[3], cdb[4], cdb[5], cdb[7], cdb[8], cdb[9], 0xF8, 0, 0};
        return pass(readCd, 12, crvspti::Direction::FromDevice, buffer, length, sense, timeoutMs);
    }

    // Copies as much of data as the allocation holds and reports the unfilled rest as residual; 32
    // bytes into an allocation of 255 leave a residual of 223.
    static crvspti::SgResult reply(uint8_t* buffer, size_t length, const std::vector<uint8_t>& data) {
        crvspti::SgResult result;
        const size_t sent = std::min(length, data.size());
        std::memcpy(buffer, data.data(), sent);
        result.residual = static_cast<int32_t>(length - sent);
        return result;
    }

    simdrive::Drive& m_drive;
    // The block size is 2048 until a MODE SELECT(6) with a block descriptor changes it.
    int32_t m_blockSize = 2048;
    bool m_audioOnlyByD8 = false;
};

}  // namespace drive_commands::test
