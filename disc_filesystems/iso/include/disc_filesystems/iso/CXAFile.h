#pragma once
#include <cstdint>

#include "disc_filesystems/iso/CISOFile.h"
#include "vlmx/IXAFile.h"

// A file of a CD-ROM XA volume: the image reads it as XA sectors of its mode
// (0x100 data, bit 2 Mode 2 Form 2) carrying its file number.
class CXAFile : public CISOFile, public vlmx::IXAFile {
public:
    static constexpr int32_t kDataMode = 0x100;
    static constexpr int32_t kForm2Bit = 0x4;

    // An XA file over source; its data stream becomes the XA sectors of source.
    CXAFile(IISOVolumeServices* volume, CISODirectory* parent, vlmx::IReadStream* source, int32_t mode,
            int32_t fileNumber, int32_t sourceLocation, bool keepLocation, bool copy);
    // An XA file of an opened session read through extent.
    CXAFile(IISOVolumeServices* volume, CISODirectory* parent, vlmx::IReadStream* sessionStream,
            const uint8_t* record, vlmx::IReadStream* extent, int32_t mode, int32_t fileNumber);
    // A copy sharing the other XA file's streams, location, mode and number.
    CXAFile(IISOVolumeServices* volume, CISODirectory* parent, CXAFile& original);

    ISO_NODE_FORWARDS(CISOFile)

    vlmx::IReadStream* openReadStream() override { return CISOFile::openReadStream(); }
    bool getCopyFlag() override { return CISOFile::getCopyFlag(); }

    // vlmx::IXAFile
    int32_t getXaMode() override;
    int32_t getXaFileNumber() override;

    ~CXAFile() override;

    vlmx::IXAFile* asXaFile() { return static_cast<vlmx::IXAFile*>(this); }

private:
    void readAsXaSectors(vlmx::IReadStream* source);

    int32_t m_mode;
    int32_t m_fileNumber;
};
