// The DiscType of every profile and DVD book type, the CD fallbacks and the
// small lookups of disc identification.

#include <gtest/gtest.h>

#include "drive_commands/driver_layer/discIdentification.h"
#include "scriptedReplies.h"

namespace drive_commands::test {
namespace {

using crvspti::test::ScriptedCommand;
using Bytes = ScriptedReplies::Bytes;

// A drive whose current profile is the one given; every feature asked for
// is current, and the physical format holds the book byte.
class IdentifiedDrive {
public:
    // Tests the mapping from a current profile, or from the book byte of the physical format, to a
    // DiscType, plus the CD fallbacks and the small lookup helpers. IdentifiedDrive scripts a
    // drive whose 0x46 reply names the given profile and marks the requested feature current, and
    // whose 0xAD reply carries the book byte. Its discType method runs DetectDiscType on a fresh
    // record, with disc information or without it. Parameter tables list the expected type for
    // each profile and each book byte, using -1 where no type applies.
    IdentifiedDrive(uint16_t profile, uint8_t book) {
        m_context = m_drive.open();
        m_context->featureCacheLoaded = 0;
        m_context->featureStates.fill(0);
        m_drive.on(0x46, [profile](const ScriptedCommand& command) {
            Bytes reply(16, 0);
            reply[3] = 12;
            reply[6] = static_cast<uint8_t>(profile >> 8);
            reply[7] = static_cast<uint8_t>(profile);
            reply[8] = command.cdb[2];
            reply[9] = command.cdb[3];
            reply[10] = 0x01;
            return reply;
        });
        Bytes structure = withLength16(2050, Bytes(2050, 0));
        structure[4] = book;
        m_drive.on(0xAD, structure);
    }
    int32_t discType(const uint8_t* discInformation = nullptr) {
        CDInfoRecord record;
        if (discInformation) {
            record.discInformation = AllocateBytes(kDiscInfoSize);
            std::copy(discInformation, discInformation + kDiscInfoSize, record.discInformation.get());
        }
        EXPECT_TRUE(DetectDiscType(m_context, record));
        return record.discType;
    }
    ScriptedReplies& drive() { return m_drive; }

private:
    ScriptedReplies m_drive;
    DriveContext* m_context = nullptr;
};

struct ProfileRow {
    uint16_t profile;
    uint8_t book;
    int32_t discType;
};

class ProfileTest : public testing::TestWithParam<ProfileRow> {};

TEST_P(ProfileTest, GivesTheDiscType) {
    const ProfileRow& row = GetParam();
    IdentifiedDrive drive(row.profile, row.book);
    EXPECT_EQ(drive.discType(), row.discType);
}

INSTANTIATE_TEST_SUITE_P(
    EveryProfile, ProfileTest,
    testing::Values(ProfileRow{0x08, 0, 0}, ProfileRow{0x09, 0, 1}, ProfileRow{0x0A, 0, 2}, ProfileRow{0x11, 0, 5},
                    ProfileRow{0x12, 0, 4}, ProfileRow{0x13, 0, 10}, ProfileRow{0x14, 0, 7}, ProfileRow{0x15, 0, 11},
                    ProfileRow{0x16, 0, 12}, ProfileRow{0x1A, 0, 8}, ProfileRow{0x1B, 0, 6}, ProfileRow{0x2B, 0, 9},
                    ProfileRow{0x40, 0, 13}, ProfileRow{0x41, 0, 14}, ProfileRow{0x42, 0, 15}, ProfileRow{0x43, 0, 16},
                    ProfileRow{0x50, 0, 17}, ProfileRow{0x51, 0, 18}, ProfileRow{0x52, 0, 19}, ProfileRow{0x00, 0, -1},
                    ProfileRow{0x02, 0, -1}, ProfileRow{0x2A, 0, -1}, ProfileRow{0x53, 0, -1}));

INSTANTIATE_TEST_SUITE_P(
    EveryBookType, ProfileTest,
    testing::Values(ProfileRow{0x10, 0x01, 3}, ProfileRow{0x10, 0x12, 4}, ProfileRow{0x10, 0x25, 5},
                    ProfileRow{0x10, 0x30, 10}, ProfileRow{0x10, 0x40, -1}, ProfileRow{0x10, 0x50, -1},
                    ProfileRow{0x10, 0x60, -1}, ProfileRow{0x10, 0x70, -1}, ProfileRow{0x10, 0x80, -1},
                    ProfileRow{0x10, 0x91, 8}, ProfileRow{0x10, 0xA1, 6}, ProfileRow{0x10, 0xB0, -1},
                    ProfileRow{0x10, 0xC0, -1}, ProfileRow{0x10, 0xD0, -1}, ProfileRow{0x10, 0xE0, -1},
                    ProfileRow{0x10, 0xF0, -1}));

TEST(DiscIdentificationTest, BookCodesOfTheMediumInformation) {
    // DiscTypeBookCode is indexed by the 4-bit book code 0 to 15, and -1 marks a code with no
    // type.
    const int32_t expected[16] = {3, 4, 5, 7, -1, -1, -1, -1, -1, 8, 6, -1, -1, -1, 9, -1};
    for (int32_t book = 0; book < 16; ++book)
        EXPECT_EQ(DiscTypeBookCode(book), expected[book]) << book;
}

// Without GET CONFIGURATION the CD fallbacks decide by the disc status.
TEST(DiscIdentificationTest, CdStatusDecidesWithoutFeatures) {
    // Failing the 0x46 command removes the profile, so the type comes only from byte 2 of the disc
    // information. That byte gives 0 for 0x02, 1 for 0x00 and 2 for 0x12. With no disc information
    // the result is 0.
    IdentifiedDrive drive(0x08, 0);
    drive.drive().failing(0x46);
    uint8_t info[kDiscInfoSize] = {};
    info[2] = 0x02;
    EXPECT_EQ(drive.discType(info), 0);
    info[2] = 0x00;
    EXPECT_EQ(drive.discType(info), 1);
    info[2] = 0x12;
    EXPECT_EQ(drive.discType(info), 2);
    EXPECT_EQ(drive.discType(), 0);
}

TEST(DiscIdentificationTest, TocEntryByLba) {
    // The TOC holds three 8-byte entries with no header, for tracks 1, 2 and 0xAA. Bytes 5 to 7 of
    // each entry are read as minutes, seconds and frames, 150 frames ahead of LBA 0. Track 2 at
    // 4:29:00 is (4*60+29)*75-150 = 20025, so 20024 still falls in track 1. An LBA before the
    // first entry gives the first entry. An LBA past the last entry gives the last entry. A length
    // too short to hold one entry gives the start of the buffer.
    const uint8_t toc[24] = {0, 0x14, 1, 0, 0, 0, 2, 0, 0, 0x10, 2, 0, 0, 4, 29, 0, 0, 0x10, 0xAA, 0, 0, 10, 0, 0};
    EXPECT_EQ(FindTocEntryByLba(toc, 24, -150), toc);
    EXPECT_EQ(FindTocEntryByLba(toc, 24, 0), toc);
    EXPECT_EQ(FindTocEntryByLba(toc, 24, 20024), toc);
    EXPECT_EQ(FindTocEntryByLba(toc, 24, 20025), toc + 8);
    EXPECT_EQ(FindTocEntryByLba(toc, 24, 99999), toc + 16);
    EXPECT_EQ(FindTocEntryByLba(toc, 7, 99999), toc);
}

TEST(DiscIdentificationTest, DefaultsAndSmallCodes) {
    const auto info = DefaultDiscInfo();
    EXPECT_EQ(info[1], 0x20);
    EXPECT_EQ(info[8], 0xFF);
    EXPECT_EQ(info[17], 0x61);
    const auto session = DefaultSessionInfo();
    EXPECT_EQ(session[1], 0x0C);
    EXPECT_EQ(session[5], 0x10);
    EXPECT_EQ(TrackModeCode(8, 0), 1);
    // The first argument matters even when it is negative: (-3, 1) gives 15, while (0, 0) gives -1
    // and (8, 0) gives 1.
    EXPECT_EQ(TrackModeCode(-3, 1), 15);
    EXPECT_EQ(TrackModeCode(0, 2), 3);
    EXPECT_EQ(TrackModeCode(0, 3), 4);
    EXPECT_EQ(TrackModeCode(0, 0), -1);
    // MapLowCodes keeps 3 as it is but turns 4 and -1 into 5.
    EXPECT_EQ(MapLowCodes(3), 3);
    EXPECT_EQ(MapLowCodes(4), 5);
    EXPECT_EQ(MapLowCodes(-1), 5);
}

}  // namespace
}  // namespace drive_commands::test
