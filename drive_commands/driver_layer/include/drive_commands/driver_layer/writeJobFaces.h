#pragma once
// The engine's session and track of a write job reach the medium operations
// as plain objects; these helpers ask them for their faces and turn a
// session into the cue-sheet shape.

#include <memory>

#include "drive_commands/driver_layer/cueSheet.h"
#include "vlmx/IInterface.h"

namespace vlmx {
class IWriteSession;
class IWriteTrack;
}  // namespace vlmx

namespace drive_commands {

struct ReleaseFace {
    void operator()(vlmx::IInterface* object) const { object->Release(); }
};

// One reference on a face, released when it goes.
template <class Face>
using FaceRef = std::unique_ptr<Face, ReleaseFace>;

// The object's face, or null when there is no object or it has no such face.
template <class Face>
FaceRef<Face> QueryFace(vlmx::IInterface* object) {
    void* face = nullptr;
    if (!object || !object->QueryInterface(Face::kId, &face) || !face)
        return FaceRef<Face>();
    return FaceRef<Face>(static_cast<Face*>(face));
}

// Track i of the session (0-based), or null.
FaceRef<vlmx::IWriteTrack> SessionTrack(vlmx::IWriteSession& session, int32_t index);
// The session's last track, or null when it has none.
FaceRef<vlmx::IWriteTrack> LastSessionTrack(vlmx::IWriteSession& session);

// The session's kind and tracks as the cue sheet takes them.
CueSession CueSessionOf(vlmx::IWriteSession& session);

}  // namespace drive_commands
