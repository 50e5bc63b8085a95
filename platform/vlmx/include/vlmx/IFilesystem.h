#pragma once
#include "vlmx/IInterface.h"

namespace vlmx {

class IMessageSink;
class IReadStream;
class IVolume;

// A file system kind: the factory of its volumes. The context is handed to
// the volume unchanged (null: the volume takes the manager's).
class IFilesystem : public IInterface {
public:
    static constexpr int32_t kId = 28;

    // The volume of an image whose sector 0 is the stream's byte 0, or null.
    virtual IVolume* openVolumeFromStream(IReadStream* stream, IMessageSink* context) = 0;  // op1
    // The volume of a medium's last session, or null.
    virtual IVolume* openVolumeFromMedium(IInterface* medium, IMessageSink* context) = 0;  // op2
    // A new empty volume for a blank medium, or null.
    virtual IVolume* createVolumeOnMedium(IInterface* medium, IMessageSink* context) = 0;  // op3
    virtual IVolume* createVolume(IMessageSink* context) = 0;  // op4

protected:
    virtual ~IFilesystem() = default;
};

}  // namespace vlmx
