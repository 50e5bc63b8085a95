/*
 * Keeps the session's references: AddTrack and SetDisc take one each, getTrack and getDisc hand
 * the caller another, and the destructor returns all it holds.
 */
#include "drive_commands/test_write_objects/TestWriteSession.h"

#include "drive_commands/test_write_objects/TestWriteDisc.h"
#include "drive_commands/test_write_objects/TestWriteTrack.h"

namespace drive_commands {

TestWriteSession::~TestWriteSession() {
    for (TestWriteTrack* track : m_tracks) {
        // Cleared first, so a track the caller still holds answers getSession with null instead of
        // a freed session.
        track->session = nullptr;
        track->Release();
    }
    if (m_disc)
        m_disc->Release();
}

vlmx::IWriteTrack* TestWriteSession::getTrack(int32_t index) {
    if (index < 0 || index >= getTrackCount())
        return nullptr;
    TestWriteTrack* track = m_tracks[static_cast<size_t>(index)];
    track->AddRef();
    return track;
}

int64_t TestWriteSession::getSize() {
    int64_t size = 0;
    for (const TestWriteTrack* track : m_tracks)
        size += track->pregap + track->length;
    return size;
}

vlmx::IWriteDisc* TestWriteSession::getDisc() {
    if (m_disc)
        m_disc->AddRef();
    return m_disc;
}

void TestWriteSession::AddTrack(TestWriteTrack* track) {
    track->AddRef();
    track->session = this;
    m_tracks.push_back(track);
}

void TestWriteSession::SetDisc(TestWriteDisc* disc) {
    // Taken before the old one is released, so setting the same disc again never frees it.
    if (disc)
        disc->AddRef();
    if (m_disc)
        m_disc->Release();
    m_disc = disc;
}

}  // namespace drive_commands
