/*
 * Counts the track's own references; QueryInterface and getSession each add one for the caller,
 * and the Release that reaches zero deletes the track.
 */
#include "drive_commands/test_write_objects/TestWriteTrack.h"

#include "drive_commands/test_write_objects/TestWriteSession.h"

namespace drive_commands {

int32_t TestWriteTrack::Release() {
    if (--m_refCount > 0)
        return m_refCount;
    delete this;
    return 0;
}

bool TestWriteTrack::QueryInterface(int32_t id, void** out) {
    if (!out)
        return false;
    *out = nullptr;
    if (id == 0 || id == vlmx::IWriteTrack::kId)
        *out = static_cast<vlmx::IWriteTrack*>(this);
    else if (id == vlmx::ICustomTrackFormat::kId && kind == 4)
        *out = static_cast<vlmx::ICustomTrackFormat*>(this);
    // Other ids, and the custom id on a kind other than 4, leave out null and add no reference.
    if (!*out)
        return false;
    AddRef();
    return true;
}

vlmx::IWriteSession* TestWriteTrack::getSession() {
    if (session)
        session->AddRef();
    return session;
}

}  // namespace drive_commands
