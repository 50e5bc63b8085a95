#pragma once
#include <cstdint>
#include <vector>

#include "disc_filesystems/engine/CInterface_Impl.h"
#include "vlmx/IFilesystem.h"

namespace vlmx {
class IManager;
class INameConverterFactory;
}  // namespace vlmx

// The engine's file system for ISO 9660 with its Joliet, Romeo, XA and UDF
// bridge variants: creates empty volumes to be written and opens the last
// session of an image or disc so that a new session can build on it.
class CISOFilesystem : public vlmx::CInterface_Impl<vlmx::IFilesystem, 28, vlmx::IInterface> {
public:
    static constexpr int32_t kSectorBytes = 2048;
    // Descriptors read before a set without terminator is given up.
    static constexpr int32_t kMaxDescriptorSectors = 100;

    // Holds a reference on manager; every volume gets creationFlag unchanged.
    CISOFilesystem(vlmx::IManager* manager, int32_t creationFlag);

    vlmx::IVolume* openVolumeFromStream(vlmx::IReadStream* stream, vlmx::IMessageSink* context) override;
    vlmx::IVolume* openVolumeFromMedium(vlmx::IInterface* medium, vlmx::IMessageSink* context) override;
    vlmx::IVolume* createVolumeOnMedium(vlmx::IInterface* medium, vlmx::IMessageSink* context) override;
    vlmx::IVolume* createVolume(vlmx::IMessageSink* context) override;

protected:
    ~CISOFilesystem() override;

public:
    virtual vlmx::INameConverterFactory* createLevel1NameConverterFactory();
    virtual vlmx::INameConverterFactory* createLevel2NameConverterFactory();
    virtual vlmx::INameConverterFactory* createRomeoNameConverterFactory();
    virtual vlmx::INameConverterFactory* createJolietNameConverterFactory();
    virtual vlmx::INameConverterFactory* createJolietRestrictedNameConverterFactory();
    virtual vlmx::INameConverterFactory* createNullNameConverterFactory();
    virtual vlmx::INameConverterFactory* createUDFRestrictedNameConverterFactory();

    // Positions stream at sector × sectorSize bytes: forward by skipping,
    // backward by rewinding first.
    static bool seekToSector(vlmx::IReadStream* stream, int64_t sector, int32_t sectorSize);
    // Reads the volume descriptor set from the stream's position into
    // copies of its "CD001" sectors (the terminator not among them); true
    // when a terminator came within the first kMaxDescriptorSectors sectors.
    bool readVolumeDescriptors(vlmx::IReadStream* stream, std::vector<std::vector<uint8_t>>& list);
    // Reads size bytes of path table and appends its records to list; swap
    // turns the big-endian fields of a type M table into little-endian ones.
    bool readPathTable(vlmx::IReadStream* stream, int64_t size, bool swap, std::vector<std::vector<uint8_t>>& list);

private:
    vlmx::IVolume* openVolume(vlmx::IReadStream* stream, vlmx::IMessageSink* context, int32_t startSector);
    vlmx::IVolume* newVolume(vlmx::IMessageSink* context, int32_t startSector);

    vlmx::IManager* m_manager;
    int32_t m_creationFlag;
};
