#pragma once
// The library's CD-ROM reader: it reads a disc's TOC and sessions into a
// disc layout, finds which READ TOC form and CD-DA command the drive
// understands (kept as per-drive settings in the user's "MSG\CDROM.MSG"),
// and reads one opened track like a file.

#include <cstdint>
#include <string>

#include "drive_commands/recorder_library/ScsiCdDevice.h"

namespace drive_commands {

// The growing text of DetectTocMode's progress.
using ProgressTextCallback = void (*)(const char* text);

class ScsiCDRom : public ScsiCdDevice {
public:
    explicit ScsiCDRom(ScsiManager& manager) : ScsiCdDevice(manager) {}

    // Forgets the opened track.
    void Close() override;
    bool SeekToStart() override;
    bool SeekToEnd() override;
    // Whole blocks only; true when the position stays inside the track.
    bool Seek(int64_t offset, int32_t origin) override;
    int64_t Tell() override;
    bool IsOpen() override { return m_openTrack != 0; }
    uint32_t GetSize() override;
    uint32_t GetFreeSpace() override { return 700000000; }
    bool Inquiry() override;
    // SET CD SPEED, else the vendor speed pages 20h, 23h and 31h.
    bool SetSpeed(int32_t factor) override;
    bool CanReadAudio() override { return m_cddaCommand != 0; }
    bool SetBlockSize(int32_t size, int32_t ignored) override;
    bool ReadVolumeLabel(int32_t start, uint8_t* bridge, char* text, int32_t textSize) override;
    bool GetTrackInfo(int32_t track, int32_t* start, int32_t* length, bool* isAudio, uint8_t* dataFlag) override;
    bool ReadSessions(DiscLayout& layout) override;
    // 0 when the reader's own ReadCDDA succeeded, -1 when not.
    int16_t ReadCDDA(int32_t lba, int32_t count, int32_t ignored) override;
    int32_t GetCapacity() override;

    virtual bool UsesLongTocCommand() { return false; }
    virtual bool SaveReaderSettings();
    // Tries the CD-DA commands on the first block of an audio track.
    virtual bool DetectCDDACommand(int32_t track);
    // The page inside the data buffer (MODE SENSE(6) of all pages), or null.
    virtual uint8_t* LocateModePage(uint8_t page);
    // Block length, block descriptor size and medium kind of MODE SENSE(6).
    virtual bool GetMediumFormat(int32_t* blockLength, int32_t* descriptorSize, int32_t* mediumKind);
    virtual bool ReadToc(DiscLayout& layout, ProgressCallback progress, bool withSessions);
    virtual bool PauseAudio() { return PauseAudioPlay(); }
    virtual bool SetVolume(uint8_t level);
    // The reader's own CD-DA read; count is passed on unchanged.
    virtual bool ReadCDDA(int32_t lba, int32_t& count);
    // Reads the next blocks of the opened track; past its end the rest is
    // zeros.
    virtual bool ReadData(void* buffer, int32_t length);
    virtual bool ReadBlocks(int32_t lba, int32_t count, int32_t size);
    // As ReadData into the data buffer, sent without waiting: the caller
    // polls before it uses the buffer.
    virtual uint8_t* ReadNext(int32_t length);
    // Finds the full-TOC command under which the end fields of entries a and
    // b equal the expected frame counts.
    virtual bool DetectTocMode(ProgressTextCallback progress, int32_t a, int32_t endA, int32_t b, int32_t endB);

    // The opened track; no operation of the library opens one.
    void OpenTrack(int16_t track, int32_t firstBlock, int32_t blockSize, int32_t length);
    int32_t CurrentBlock() const { return m_current; }
    void SetProgressCallback(ProgressCallback progress) { m_progress = progress; }

    int16_t GetSpeedSetting() const { return m_speed; }
    void SetSpeedSetting(int16_t speed) { m_speed = speed; }
    int16_t GetCorrection() const { return m_correction; }
    void SetCorrection(int16_t correction) { m_correction = correction; }
    uint8_t GetCDDACommand() const { return m_cddaCommand; }
    void SetCDDACommand(uint8_t command) { m_cddaCommand = command; }
    int16_t GetAudioProblems() const { return m_audioProblems; }
    void SetAudioProblems(int16_t problems) { m_audioProblems = problems; }
    uint8_t GetUseDensity() const { return m_useDensity; }
    void SetUseDensity(uint8_t use) { m_useDensity = use; }
    bool UsesSubchannel() const { return m_subChannel != 0; }
    void SetSubchannel(uint8_t use) { m_subChannel = use; }
    uint8_t GetTocForm() const { return m_tocForm; }
    void SetTocForm(uint8_t form) { m_tocForm = form; }
    void SetTocPatches(int16_t position1, int16_t value1, int16_t position2, int16_t value2);
    int16_t GetTocBcd() const { return m_tocBcd; }
    void SetTocBcd(int16_t bcd) { m_tocBcd = bcd; }

private:
    bool sendSpeedPage(uint8_t page, int32_t factor);
    bool readFullToc(uint16_t allocation, uint8_t byte2, uint8_t byte9, bool patched);
    bool endsMatch(DiscLayout& layout, int32_t a, int32_t endA, int32_t b, int32_t endB);
    bool readBlocksOfTrack(uint8_t* destination, int32_t length);

    int16_t m_openTrack = 0;
    int32_t m_current = 0;
    int32_t m_first = 0;
    int32_t m_blockSize = 0;
    int32_t m_trackLength = 0;
    ProgressCallback m_progress = nullptr;
    uint8_t m_tocForm = 0;
    uint8_t m_subChannel = 0;
    uint8_t m_useDensity = 0;
    int16_t m_correction = 2;
    int16_t m_speed = 1;
    int16_t m_audioProblems = 0;
    int16_t m_tocPatch1Position = 0;
    int16_t m_tocPatch2Position = 0;
    int16_t m_tocPatch1Value = 0;
    int16_t m_tocPatch2Value = 0;
    int16_t m_tocBcd = 0;
};

}  // namespace drive_commands
