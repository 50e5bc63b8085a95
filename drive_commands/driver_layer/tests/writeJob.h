#pragma once
// A write job of the engine for the medium operations: one session of
// tracks without pregaps on a disc.

#include <cstdint>
#include <vector>

#include "drive_commands/test_write_objects/TestWriteDisc.h"
#include "drive_commands/test_write_objects/TestWriteSession.h"
#include "drive_commands/test_write_objects/TestWriteTrack.h"

namespace drive_commands::test {

// The write job: a session of tracks on a disc.
class WriteJob {
public:
    WriteJob(const std::vector<int64_t>& lengths, bool finalize) {
        m_disc = TestWriteDisc::Create();
        m_disc->toBeFinalized = finalize;
        m_session = TestWriteSession::Create();
        m_session->SetDisc(m_disc);
        for (size_t i = 0; i < lengths.size(); ++i) {
            TestWriteTrack* track = TestWriteTrack::Create();
            track->number = static_cast<int32_t>(i + 1);
            track->pregap = 0;
            track->length = lengths[i];
            m_session->AddTrack(track);
            track->Release();
        }
    }
    ~WriteJob() {
        m_session->Release();
        m_disc->Release();
    }
    WriteJob(const WriteJob&) = delete;
    WriteJob& operator=(const WriteJob&) = delete;
    TestWriteSession* session() const { return m_session; }
    TestWriteTrack* track(int32_t index) const { return m_session->Track(index); }
    // The track as the medium operations take it.
    vlmx::IInterface* trackObject(int32_t index) const { return static_cast<vlmx::IWriteTrack*>(track(index)); }

private:
    TestWriteDisc* m_disc;
    TestWriteSession* m_session;
};

}  // namespace drive_commands::test
