#pragma once
// The engine's session of a write job, its values set by the test. It holds
// a reference to each of its tracks and to its disc.

#include <cstddef>
#include <vector>

#include "disc_filesystems/engine/CInterface_Impl.h"
#include "vlmx/IWriteSession.h"

namespace drive_commands {

class TestWriteDisc;
class TestWriteTrack;

class TestWriteSession final : public vlmx::CInterface_Impl<vlmx::IWriteSession, vlmx::IWriteSession::kId> {
public:
    // One reference for the caller.
    static TestWriteSession* Create() { return new TestWriteSession; }

    int32_t getNumber() override { return number; }
    int32_t getTrackCount() override { return static_cast<int32_t>(m_tracks.size()); }
    vlmx::IWriteTrack* getTrack(int32_t index) override;
    // The tracks' pregaps and lengths.
    int64_t getSize() override;
    vlmx::IWriteDisc* getDisc() override;
    int32_t getKind() override { return kind; }
    int32_t getStartAddress() override { return startAddress; }
    int32_t getSessionFormat() override { return sessionFormat; }
    int32_t getMultiSession() override { return multiSession; }
    // The block length, whatever the write mode.
    int32_t getBlockLength(int32_t) override { return blockLength; }
    int32_t getDaoFlag() override { return daoFlag; }
    bool isOpen() override { return open; }
    int32_t getCloseMode() override { return closeMode; }
    int32_t getAdditionalBlocks() override { return additionalBlocks; }

    // Appends the track (one reference taken) and makes it the session's.
    void AddTrack(TestWriteTrack* track);
    // Makes the disc its own (one reference taken, a former one released).
    void SetDisc(TestWriteDisc* disc);
    TestWriteTrack* Track(int32_t index) const { return m_tracks.at(static_cast<size_t>(index)); }

    int32_t number = 1;
    int32_t kind = 0;
    int32_t startAddress = 0;
    int32_t sessionFormat = 0;
    int32_t multiSession = 0;
    int32_t blockLength = 2048;
    int32_t daoFlag = 0;
    bool open = true;
    int32_t closeMode = 1;
    int32_t additionalBlocks = 0;

private:
    TestWriteSession() = default;
    ~TestWriteSession() override;

    std::vector<TestWriteTrack*> m_tracks;
    TestWriteDisc* m_disc = nullptr;
};

}  // namespace drive_commands
