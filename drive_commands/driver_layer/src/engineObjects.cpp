#include "engineObjects.h"

#include "vlmx/IWriteDisc.h"
#include "vlmx/IWriteSession.h"
#include "vlmx/IWriteTrack.h"

namespace drive_commands {
namespace {

template <class Face>
Face* borrowed(vlmx::IInterface* object) {
    void* out = nullptr;
    if (!object || !object->QueryInterface(Face::kId, &out) || !out)
        return nullptr;
    auto* face = static_cast<Face*>(out);
    face->Release();
    return face;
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
    if (!session)
        return false;
    vlmx::IWriteDisc* disc = session->getDisc();
    if (!disc)
        return false;
    const bool finalizes = disc->isToBeFinalized() && disc->getLastSessionNumber() == session->getNumber();
    disc->Release();
    return finalizes;
}

}  // namespace drive_commands
