#pragma once
// The CD operations readers and recorders share: TOC and sessions, block
// size, sectors and CD-DA, the tray and the read speed.

#include <cstdint>

#include "drive_commands/recorder_library/ScsiBaseDevice.h"
#include "drive_commands/recorder_library/discLayout.h"

namespace drive_commands {

// Progress in percent.
using ProgressCallback = void (*)(int32_t percent);

class ScsiCdDevice : public ScsiBaseDevice {
public:
    explicit ScsiCdDevice(ScsiManager& manager) : ScsiBaseDevice(manager) {}

    // A zero-terminated list of speed factors, owned by the device.
    virtual const int32_t* GetWriteSpeeds();
    virtual int32_t GetMaxSpeed() { return 0; }
    // SET CD SPEED for reading and writing; -1 leaves the speed as it is, 99
    // asks for the maximum.
    virtual bool SetSpeed(int32_t factor);
    virtual bool IsRecorder() { return false; }
    virtual bool CanReadAudio() { return false; }
    virtual bool IsReady();
    virtual bool SetBlockSize(int32_t size, int32_t ignored);
    virtual int16_t GetTrackCount();
    virtual int16_t GetSessionCount();
    // The label of the volume descriptor from start + 16 on (at most 31
    // characters); bridge is set for a CD-i bridge disc.
    virtual bool ReadVolumeLabel(int32_t start, uint8_t* bridge, char* text, int32_t textSize);
    virtual bool ReadDiscToc(DiscLayout& layout, ProgressCallback progress);
    virtual bool GetTrackInfo(int32_t track, int32_t* start, int32_t* length, bool* isAudio, uint8_t* dataFlag);
    virtual bool ReadSessions(DiscLayout&) { return true; }
    // READ(10) of count blocks of size bytes into the data buffer.
    virtual int16_t ReadSectors(int32_t lba, int32_t count, int32_t size);
    // count 2352-byte audio sectors with the device's CD-DA command.
    virtual int16_t ReadCDDA(int32_t lba, int32_t count, int32_t ignored);
    virtual int32_t GetFreeBlocks() { return 0; }
    virtual int32_t GetCapacity() { return 330000; }
    // The first track of the last session, and its start.
    virtual int32_t GetLastSessionStart(int32_t* start);
    virtual bool CanLoad() { return false; }
    virtual bool AllowMediumRemoval(int32_t allow);
    virtual int16_t Eject();
    virtual int16_t Load();
    // Probes whether a disc can be loaded; false here, the ATAPI families
    // answer.
    virtual bool ProbeLoad() { return false; }

    uint8_t GetCDDACommandByte() const { return m_cddaCommand; }
    void SetCDDACommandByte(uint8_t command) { m_cddaCommand = command; }
    bool GetByteSwap() const { return m_byteSwap; }
    void SetByteSwap(bool swap) { m_byteSwap = swap; }

    bool PlayAudioRange(int32_t lba, int32_t length);
    bool PauseAudioPlay();

protected:
    // The pre-gap before position measured through the sub-channel while
    // the drive plays towards it; pauseMs between polls. Always true.
    bool MeasurePregap(int32_t position, int32_t* pregap, int64_t pauseMs);
    // The track's descriptor in the format-0 TOC that the data buffer holds.
    bool findTrackInToc(int32_t track, int32_t* start, int32_t* length, bool* isAudio, uint8_t* dataFlag);
    // READ TOC (43h) with the given format byte fields into the data buffer.
    int16_t readToc(uint8_t byte2, uint8_t byte6, uint8_t byte8, uint8_t byte9, uint16_t allocation);
    // Exchanges the two bytes of every 16-bit sample in the data buffer.
    void swapSamples(int32_t count);
    // A failure with this sense key counts as success (status 0).
    void acceptSenseKey(int32_t key);

    uint8_t m_cddaCommand = 0;
    bool m_byteSwap = false;
};

}  // namespace drive_commands
