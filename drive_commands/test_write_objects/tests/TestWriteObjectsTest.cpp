/*
 * Checks the write objects' reference rules: a session lends its tracks and disc with one added
 * reference each, and only a kind 4 track answers the custom format.
 */
#include <gtest/gtest.h>

#include "drive_commands/test_write_objects/TestWriteDisc.h"
#include "drive_commands/test_write_objects/TestWriteSession.h"
#include "drive_commands/test_write_objects/TestWriteTrack.h"

namespace drive_commands {
namespace {

TEST(TestWriteObjects, SessionHandsOutItsTracksAndDiscWithAReferenceEach) {
    TestWriteSession* session = TestWriteSession::Create();
    TestWriteDisc* disc = TestWriteDisc::Create();
    disc->toBeFinalized = true;
    session->SetDisc(disc);
    // The session's own reference keeps the disc alive after the test lets go of its one.
    disc->Release();
    for (int32_t number : {1, 2}) {
        TestWriteTrack* track = TestWriteTrack::Create();
        track->number = number;
        track->length = 1000;
        session->AddTrack(track);
        track->Release();
    }
    // Two tracks of pregap 150 and length 1000 each: 2 × 1150 = 2300.
    EXPECT_EQ(session->getSize(), 2 * (150 + 1000));
    // Index 2 is one past the last of two tracks.
    EXPECT_EQ(session->getTrack(2), nullptr);
    vlmx::IWriteTrack* second = session->getTrack(1);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->getNumber(), 2);
    vlmx::IWriteSession* owner = second->getSession();
    EXPECT_EQ(owner, session);
    owner->Release();
    vlmx::IWriteDisc* own = session->getDisc();
    ASSERT_NE(own, nullptr);
    EXPECT_TRUE(own->isToBeFinalized());
    own->Release();
    // Frees the session, which releases the tracks; second stays alive on the reference getTrack
    // gave.
    session->Release();
    // The track outlives the session that held it and forgets it.
    EXPECT_EQ(second->getSession(), nullptr);
    second->Release();
}

TEST(TestWriteObjects, OnlyACustomTrackAnswersItsDataBlockType) {
    TestWriteTrack* track = TestWriteTrack::Create();
    void* face = nullptr;
    EXPECT_FALSE(track->QueryInterface(vlmx::ICustomTrackFormat::kId, &face));
    EXPECT_EQ(face, nullptr);
    track->kind = 4;
    track->dataBlockType = 13;
    ASSERT_TRUE(track->QueryInterface(vlmx::ICustomTrackFormat::kId, &face));
    auto* custom = static_cast<vlmx::ICustomTrackFormat*>(face);
    EXPECT_EQ(custom->getDataBlockType(), 13);
    custom->Release();
    ASSERT_TRUE(track->QueryInterface(vlmx::IWriteTrack::kId, &face));
    EXPECT_EQ(static_cast<vlmx::IWriteTrack*>(face), track);
    // Gives back the reference the IWriteTrack query added, leaving only Create's, whose Release
    // returns 0.
    track->Release();
    EXPECT_EQ(track->Release(), 0);
}

}  // namespace
}  // namespace drive_commands
