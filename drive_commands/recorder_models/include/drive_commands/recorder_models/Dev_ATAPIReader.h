#pragma once
// The base of the device classes for drives on the IDE packet interface
// (ATAPI), which take 12-byte command blocks where SCSI drives take 6-byte
// ones: MODE SENSE(10) with a search for the wanted page, speeds from the
// capabilities page 2Ah, SET CD SPEED, READ CD and a session table from the
// full TOC.

#include <array>
#include <cstdint>

#include "drive_commands/recorder_library/ScsiDevice.h"

namespace drive_commands {

class Dev_ATAPIReader : public ScsiDevice {
public:
    explicit Dev_ATAPIReader(ScsiManager& manager) : ScsiDevice(manager) {}
    ~Dev_ATAPIReader() override = default;

    // {1}, {1, 2}, {1, 2, 4} or {1, 2, 4, 6} by the maximum read speed of
    // page 2Ah; null without the page. Valid until the next call.
    const int32_t* GetWriteSpeeds() override;
    // The speed code of the maximum read speed; 0 without page 2Ah.
    int32_t GetMaxSpeed() override;
    // SET CD SPEED: read factor x 176, write at most 4 x 176 kB/s.
    bool SetSpeed(int32_t factor) override;
    // Session numbers of the tracks from the full TOC.
    bool ReadSessions(DiscLayout& layout) override;
    // READ(10) for 2048-byte blocks, READ CD for the others; 2324-byte blocks
    // arrive packed whether the drive sends 2324 or 2328 bytes a block.
    int16_t ReadSectors(int32_t lba, int32_t count, int32_t size) override;
    // READ CD of CD-DA sectors.
    int16_t ReadCDDA(int32_t lba, int32_t count, int32_t ignored) override;
    // Runs ProbeLoad and answers the load capability.
    bool CanLoad() override;
    // START STOP UNIT as 12-byte command blocks.
    int16_t Eject() override;
    int16_t Load() override;
    // Loads, and answers false only when the drive refused the load as an
    // invalid field in the command block.
    bool ProbeLoad() override;
    bool HasFeatureA() override { return false; }
    bool HasFeatureB() override { return false; }
    // The reading view of page 2Ah: speed code of the current read speed,
    // medium flags and data mode from the medium type; -1 without the page.
    int16_t GetConfig(int32_t reserved, WriteConfig& config) override;
    // Stores the block length and sets the speed of the code; 0 or -1.
    int16_t SetConfig(const WriteConfig& config, int32_t flag) override;

    // MODE SENSE(10) of the page; the page inside the data buffer (page code,
    // page length, fields) or null. Unit attention counts as success.
    virtual uint8_t* GetModePage(uint8_t page);

    uint16_t GetBlockLength() const { return m_blockLength; }

protected:
    // Page 2Ah gives speeds in kB/s, 176 to a factor.
    static constexpr uint32_t kKilobytesPerFactor = 176;

    // The list ending with the speed code's factor of kB/s in bytes
    // [offset, offset + 1] of page 2Ah.
    const int32_t* speedListFromPage(size_t offset);
    // The reading view's speed code of a factor: 1 gives 0, 2 gives 1, 4
    // gives 2, anything else 6.
    static int32_t readerSpeedCode(int32_t factor);
    // The code of the factor of kB/s in bytes [offset, offset + 1] of page
    // 2Ah; 0 without the page.
    int32_t speedCodeFromPage(size_t offset, int32_t (*toCode)(int32_t));
    // The medium flags, data mode, block length and pause length from the
    // medium type of the MODE SENSE(10) header.
    void fillFromMediumType(int32_t medium, WriteConfig& config) const;

    uint16_t m_blockLength = 2048;
    uint8_t m_loadCapability = 0;
    std::array<int32_t, 10> m_speedList{};
};

}  // namespace drive_commands
