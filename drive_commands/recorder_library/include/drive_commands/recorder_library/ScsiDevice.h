#pragma once
// The recorder interface of the library, which the recorder model classes
// derive from and override where their drive differs. Its base forms read
// the TOC through its caches, exchange the write configuration by MODE SENSE
// and MODE SELECT(6) and refuse the writing operations as not supported.

#include <array>
#include <cstdint>

#include "drive_commands/recorder_library/ScsiCdDevice.h"
#include "drive_commands/recorder_library/cdSectorEncoder.h"

namespace drive_commands {

inline constexpr size_t kTocCacheSize = 804;

// Filled by ReadTrackInfo.
struct TrackRecord {
    uint8_t lastTrack = 0;
    int32_t start = 0;
    int32_t length = 0;
    uint8_t control = 0;
    // Low nibble 3 for data, 15 for audio.
    uint8_t mode = 0;
};

class ScsiDevice : public ScsiCdDevice {
public:
    explicit ScsiDevice(ScsiManager& manager);
    ~ScsiDevice() override;

    // The base INQUIRY, then the drive's "READER" entry of the catalogue.
    bool Inquiry() override;
    // From the registry value "WriteSpeed" of the drive.
    const int32_t* GetWriteSpeeds() override;
    int32_t GetMaxSpeed() override { return 1; }
    // Through the write configuration's speed code.
    bool SetSpeed(int32_t factor) override;
    bool IsRecorder() override { return true; }
    int16_t GetTrackCount() override;
    // Size 2324: Mode 2 Form 2 blocks read as 2336 bytes, their sub-headers
    // and trailing bytes dropped.
    int16_t ReadSectors(int32_t lba, int32_t count, int32_t size) override;
    int16_t ReadCDDA(int32_t lba, int32_t count, int32_t ignored) override;
    int32_t GetFreeBlocks() override;
    int32_t GetCapacity() override { return 325000; }
    bool CanLoad() override { return true; }

    virtual bool ReadSubchannel(int32_t position, int32_t* pregap);
    virtual bool PlayAudio(int32_t lba, int32_t length) { return PlayAudioRange(lba, length); }
    virtual bool PauseAudio() { return PauseAudioPlay(); }
    virtual bool HasFeatureA() { return true; }
    virtual bool HasFeatureB() { return false; }
    virtual int16_t GetConfig(int32_t reserved, WriteConfig& config);
    virtual int16_t SetConfig(const WriteConfig& config, int32_t flag);
    virtual bool CanBlank() { return false; }
    virtual bool CanBlankTrack() { return CanBlank(); }
    virtual bool BlankDisc();
    virtual bool BlankSession();
    virtual bool BlankTrack();
    virtual int16_t ReadTrackInfo(int32_t track);
    // Into the TOC (00h), session (40h) or full TOC (C0h) cache; always 0.
    virtual int16_t ReadTocData(uint8_t format, uint8_t number);
    // The next writable address: -150 for a blank disc, -1 on failure.
    virtual int32_t FirstWriteAdress(uint8_t* modeByte, int32_t mode, int32_t* value, int32_t reserved);
    virtual bool HasFeatureC() { return false; }
    virtual bool CanWriteDAO() { return false; }
    virtual int16_t PrepareDAO(DiscLayout& layout, int32_t reserved);
    virtual int16_t EndDAO(DiscLayout& layout);
    virtual int32_t GetDataBlockSize() { return 2048; }
    virtual int32_t GetMode2BlockSize() { return 2336; }
    // A raw sector of the track's type at lba; 15 for audio, whose block
    // stays untouched.
    virtual int16_t BuildRawSector(const TrackEntry& entry, int32_t lba, RawSector block);
    virtual void ResetWriteState() {}

    // Track-at-once writing, in the order SetConfig, FirstWriteAdress,
    // WriteTrack, Write_1 calls, CloseTrack and, for the session's end,
    // Fixation. The base forms refuse as not supported (the catalogue's
    // "ERR_CW_NOT_SUPPORTED", status -1) except where a model number has its
    // own generic form.

    // Prepares a track: kind 4 is audio, mode 1 Mode 1 data, 2 and 3 Mode 2
    // data; close 0 leaves the next session open. The base sends the vendor
    // command E6h for the generic model 999.
    virtual int16_t WriteTrack(int32_t kind, int32_t mode, int32_t track, int32_t firstValue, int32_t secondValue,
                               int32_t blocks, int32_t address, int32_t lastFlag, int32_t close);
    // Writes count blocks of blockSize bytes from the data buffer at lba.
    // The base sends WRITE(10) for model 16.
    virtual int16_t Write_1(int32_t lba, int16_t count, int32_t last, int32_t blockSize);
    // Flushes and closes the written track.
    virtual int16_t CloseTrack(int32_t a, int32_t b, int32_t track, int32_t address, int32_t closeMode,
                               int32_t flags);
    // Closes the session that ends with track.
    virtual int16_t Fixation(int32_t a, int32_t b, int8_t c, int32_t track);

    // Step-by-step track writing: BeginTrack sets up a track of blocks
    // 2048-byte blocks, each Write sends whole blocks at the next address,
    // EndTrack closes the track. Flags bit 1: the track's final block is
    // not marked last.
    bool BeginTrack(int32_t blocks, int32_t track, int32_t mode, int32_t firstValue, int32_t secondValue,
                    int32_t flags, ProgressCallback progress);
    bool Write(const void* data, int64_t length) override;
    bool EndTrack(int32_t track, int32_t flags, int32_t mode);
    // Writes the rest of the source as one track of blockSize blocks (2352:
    // audio), reading ahead through a ring of buffers, and closes the track,
    // also after a failure, keeping the failure's text. 0 or -1.
    int16_t WriteFromSource(DC_File& source, int32_t track, int32_t blockSize, int32_t mode, int32_t firstValue,
                            int32_t secondValue, int32_t flags, ProgressCallback progress);

    // Copies the track into the open target (audio with a WAV header);
    // blocks it cannot read at LBA 0 or in the last 150 are replaced and
    // counted (SubstitutedBlocks, the error text and the trace). 0 or -1.
    int16_t SaveTrack(DC_File& target, int32_t track, int32_t blockSize);
    // Compares the track with the source, all but its last four blocks.
    bool VerifyTrack(DC_File& source, int32_t track, int32_t blockSize);
    // Of the last SaveTrack.
    int32_t SubstitutedBlocks() const { return m_substitutedBlocks; }

    const TrackRecord& GetTrackRecord() const { return m_track; }
    const uint8_t* TocCache() const { return m_tocCache.data(); }
    const uint8_t* SessionCache() const { return m_sessionCache.data(); }
    const uint8_t* FullTocCache() const { return m_fullTocCache.data(); }
    uint8_t GetReaderCDDACommand() const { return m_readerCommand; }
    int32_t GetReaderSecondValue() const { return m_readerSecondValue; }

protected:
    // The not-supported refusal of the writing operations: -1.
    int16_t refuseNotSupported();
    // count blocks of blockSize bytes as a transfer length; a negative count
    // or size gives a length that ExecCommand refuses before sending.
    static uint32_t writeTransferLength(int32_t count, int32_t blockSize);

    std::array<uint8_t, kTocCacheSize> m_tocCache{};
    std::array<uint8_t, kTocCacheSize> m_sessionCache{};
    std::array<uint8_t, kTocCacheSize> m_fullTocCache{};
    TrackRecord m_track;
    uint8_t m_readerCommand = 0;
    int32_t m_readerSecondValue = 0;

private:
    // SaveTrack's read of count blocks at lba into the data buffer, with
    // its rescue rules; the blocks it reads or substitutes, -1 on failure.
    int32_t readForSave(int32_t lba, int32_t count, int32_t blockSize, bool audio, bool nearEnd);
    // WriteFromSource's loop over the source's chunks; false on failure.
    bool writeThroughRing(DC_File& source, int32_t blocks, int32_t blockSize, int32_t& address,
                          ProgressCallback progress);
    // VerifyTrack's read, repeated up to 20 times.
    bool readForVerify(int32_t lba, int32_t count, int32_t blockSize, bool audio);

    int32_t m_substitutedBlocks = 0;
    int32_t m_trackBlocks = 0;
    int32_t m_blocksWritten = 0;
    int32_t m_nextAddress = 0;
    int32_t m_writeFlags = 0;
    int32_t m_writeBlockSize = 2048;
    int32_t m_loopStart = 0;
    ProgressCallback m_progress = nullptr;
};

}  // namespace drive_commands
