#pragma once
#include <cstdint>

#include "disc_filesystems/engine/CInterface_Impl.h"
#include "vlmx/IReadStream.h"

// Presents a stream of plain data as CD-ROM XA Mode 2 sectors of 2336 bytes:
// an 8-byte subheader, the user data (2048 bytes in Form 1, 2324 in Form 2)
// and zeros where a written sector carries its EDC/ECC. Nothing is buffered:
// subheaders and padding are generated on request, data comes straight from
// the wrapped stream.
class CXABaseReadStream : public vlmx::CInterface_Impl<vlmx::IReadStream, 12, vlmx::IInterface> {
public:
    static constexpr int32_t kSectorSize = 2336;
    static constexpr int32_t kSubheaderSize = 8;
    static constexpr int32_t kForm1DataSize = 2048;
    static constexpr int32_t kForm2DataSize = 2324;

    // Mode bits: the sector form and the submode bits of every sector.
    static constexpr int32_t kModeForm2 = 0x002;
    static constexpr int32_t kModeEndOfRecord = 0x004;
    static constexpr int32_t kModeNoEndOfFile = 0x008;
    static constexpr int32_t kModeVideo = 0x010;
    static constexpr int32_t kModeAudio = 0x020;
    static constexpr int32_t kModeTrigger = 0x040;
    static constexpr int32_t kModeRealTime = 0x080;
    static constexpr int32_t kModeData = 0x100;

    // Submode bits of the subheader.
    static constexpr uint8_t kSubmodeEndOfRecord = 0x01;
    static constexpr uint8_t kSubmodeVideo = 0x02;
    static constexpr uint8_t kSubmodeAudio = 0x04;
    static constexpr uint8_t kSubmodeData = 0x08;
    static constexpr uint8_t kSubmodeTrigger = 0x10;
    static constexpr uint8_t kSubmodeForm2 = 0x20;
    static constexpr uint8_t kSubmodeRealTime = 0x40;
    static constexpr uint8_t kSubmodeEndOfFile = 0x80;

    bool QueryInterface(int32_t id, void** out) override;

    uint32_t ReadSome(void* buffer, uint32_t n) override;
    uint32_t Read(void* buffer, uint32_t n) override;
    bool IsEndOfStream() override;
    bool HasError() override;
    int64_t GetPosition() override;
    bool reserved6() override;
    bool ReadEx(void* buffer, uint32_t n) override;
    bool Skip(int64_t n) override;
    int64_t GetLength() override;
    bool Rewind() override;
    bool reserved11() override;

protected:
    // Takes a reference on data (null gives an empty stream in error) and
    // rewinds it; a failed rewind leaves the stream in error.
    CXABaseReadStream(vlmx::IReadStream* data, int32_t mode, int32_t fileNumber);
    ~CXABaseReadStream() override;

    int64_t getDataLength();
    // Each delivers up to n bytes of its part of the sector at the current
    // position and answers the count; nothing is advanced.
    uint32_t readSubheader(uint8_t* buffer, uint32_t n);
    uint32_t readPadding(uint8_t* buffer, uint32_t n);
    uint32_t readData(uint8_t* buffer, uint32_t n);
    // Each answers how many bytes of its part can be passed over (up to n),
    // -1 when the data stream failed to skip.
    int64_t skipSubheader(int64_t n);
    int64_t skipPadding(int64_t n);
    int64_t skipData(int64_t n);

private:
    enum class SectorPart { subheader, data, padding };

    SectorPart partAt(int64_t position);
    // The data bytes from position to the end of the sector's data.
    int64_t dataBytesLeftInSector(int64_t position);
    // Where the data stream must stand for the data byte at position.
    int64_t dataOffsetAt(int64_t position) const;
    // Brings the data stream to offset; another reader of a shared source
    // may have moved it.
    bool seekData(int64_t offset);

    vlmx::IReadStream* m_data;
    int32_t m_mode;
    uint8_t m_subheader[kSubheaderSize];
    int64_t m_position = 0;
    bool m_error = false;
    int32_t m_dataBytesPerSector;
};
