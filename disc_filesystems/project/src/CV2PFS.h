#pragma once
#include "disc_filesystems/engine/CInterface_Impl.h"
#include "vlmx/IFilesystem.h"

// The file system of project volumes (28): each new volume shows a new data
// project of the engine, with the project's creator as its listener.
class CV2PFS final : public vlmx::CInterface_Impl<vlmx::IFilesystem, vlmx::IFilesystem::kId> {
public:
    CV2PFS() = default;

    // Existing sessions are browsed through the builder's own volumes; the
    // project file system opens none.
    vlmx::IVolume* openVolumeFromStream(vlmx::IReadStream* stream, vlmx::IMessageSink* context) override;
    vlmx::IVolume* openVolumeFromMedium(vlmx::IInterface* medium, vlmx::IMessageSink* context) override;
    vlmx::IVolume* createVolumeOnMedium(vlmx::IInterface* medium, vlmx::IMessageSink* context) override;
    vlmx::IVolume* createVolume(vlmx::IMessageSink* context) override;

private:
    ~CV2PFS() override = default;
};
