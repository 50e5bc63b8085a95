/*
 * Borrows session and track interfaces from engine objects and reads their numbers, with fixed
 * defaults when the interface is absent. SessionFinalizesDisc checks whether a session is the last
 * one of a disc marked for finalizing, and releases the disc interface it obtains.
 */
#include "engineObjects.h"

#include "drive_commands/driver_layer/writeJobFaces.h"
#include "vlmx/IWriteDisc.h"
#include "vlmx/IWriteSession.h"
#include "vlmx/IWriteTrack.h"

namespace drive_commands {
namespace {

// The face without a reference of its own: it lives as long as the
// caller's object.
template <class Face>
Face* borrowed(vlmx::IInterface* object) {
    return QueryFace<Face>(object).get();
}

}  // namespace

vlmx::IWriteSession* AsSession(vlmx::IInterface* object) {
    return borrowed<vlmx::IWriteSession>(object);
}

vlmx::IWriteTrack* AsTrack(vlmx::IInterface* object) {
    return borrowed<vlmx::IWriteTrack>(object);
}

int32_t TrackNumberOf(vlmx::IInterface* track) {
    vlmx::IWriteTrack* face = AsTrack(track);
    return face ? face->getNumber() : 1;
}

int32_t SessionNumberOf(vlmx::IInterface* session) {
    vlmx::IWriteSession* face = AsSession(session);
    return face ? face->getNumber() : 0;
}

bool SessionFinalizesDisc(vlmx::IWriteSession* session) {
    // A null session, or one without a disc, never finalizes.
    if (!session)
        return false;
    vlmx::IWriteDisc* disc = session->getDisc();
    if (!disc)
        return false;
    const bool finalizes = disc->isToBeFinalized() && disc->getLastSessionNumber() == session->getNumber();
    // The answer is computed before the disc is released, so the disc is not touched after
    // Release.
    disc->Release();
    return finalizes;
}

}  // namespace drive_commands
