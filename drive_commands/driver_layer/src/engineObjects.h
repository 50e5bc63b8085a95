#pragma once
// What the medium operations read of the engine's session and track
// objects. The faces are borrowed: they live as long as the caller's
// object.

#include <cstdint>

namespace vlmx {
class IInterface;
class IWriteSession;
class IWriteTrack;
}  // namespace vlmx

namespace drive_commands {

vlmx::IWriteSession* AsSession(vlmx::IInterface* object);
vlmx::IWriteTrack* AsTrack(vlmx::IInterface* object);

// The number of a track object; a null track is track 1.
int32_t TrackNumberOf(vlmx::IInterface* track);
// The number of a session object; 0 (the last session) for none.
int32_t SessionNumberOf(vlmx::IInterface* session);
// The session is the last of a disc that is to be finalized.
bool SessionFinalizesDisc(vlmx::IWriteSession* session);

}  // namespace drive_commands
