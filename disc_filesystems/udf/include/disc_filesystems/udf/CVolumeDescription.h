#pragma once

// The names and identification of a UDF volume: label, implementation and
// application texts, volume set identifier and the Primary Volume
// Descriptor's implementation use. Base of the volume builder.

#include <cstdint>
#include <string>
#include <vector>

namespace fs::udf {

class CVolumeDescription {
public:
    CVolumeDescription();
    virtual ~CVolumeDescription();

    const std::u16string& getVolumeLabel() const { return m_volumeLabel; }
    uint8_t getLabelCompressionId() const { return m_labelCompressionId; }
    const std::u16string& getFileSystemKind() const { return m_fileSystemKind; }
    const std::u16string& getPartitionKind() const { return m_partitionKind; }
    const std::u16string& getImplementationText() const { return m_implementationText; }
    const std::u16string& getApplicationText() const { return m_applicationText; }
    const std::u16string& getVolumeSetIdentifier() const { return m_volumeSetIdentifier; }
    const std::vector<uint8_t>& getPvdImplementationUse() const { return m_pvdImplementationUse; }

    // Frees whatever the description holds for reading a volume.
    void clear();

protected:
    std::u16string m_volumeLabel;
    uint8_t m_labelCompressionId = 16;
    std::u16string m_fileSystemKind;
    std::u16string m_partitionKind;
    std::u16string m_implementationText;
    std::u16string m_applicationText;
    std::u16string m_volumeSetIdentifier;
    std::vector<uint8_t> m_pvdImplementationUse;
};

}  // namespace fs::udf
