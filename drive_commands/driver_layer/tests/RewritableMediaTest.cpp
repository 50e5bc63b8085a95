// Formatting and erasing rewritable DVD and BD media through the medium
// tables of the DVD and BD writer driver on the simulated drive.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "drive_commands/driver_layer/DiscFilesystemReader.h"
#include "drive_commands/driver_layer/DriveContext.h"
#include "simdrive/MediumState.h"
#include "vlmx/IEnum.h"
#include "vlmx/IRAAreaFormat.h"
#include "writtenMediaSupport.h"

namespace drive_commands::test {
namespace {

using simdrive::BackgroundFormat;
using simdrive::Profile;

// Bytes per logical block; the erase test uses it to turn block counts into byte offsets.
constexpr int64_t kBlock = 2048;
// Virtual time 500 times faster than the wall clock: the waits after
// commands with the Immed bit poll without pausing.
constexpr double kPacing = 500;

// Progress callback: values is the std::vector<double> passed beside the callback, and each
// reported percentage is appended to it.
void recordProgress(void* values, double value) {
    static_cast<std::vector<double>*>(values)->push_back(value);
}

// Runs a shell command and returns what it printed on stdout. If popen fails it returns an empty
// string, so checks that search the output then fail.
std::string outputOf(const std::string& command) {
    std::string output;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe)
        return output;
    char buffer[256];
    // fread returns 0 at end of output or on error, which ends the loop. Each chunk is appended
    // with its actual length.
    while (size_t read = std::fread(buffer, 1, sizeof buffer, pipe))
        output.append(buffer, read);
    ::pclose(pipe);
    return output;
}

// Every format entry of the enumeration, one reference each kept by it.
class Formats {
public:
    // Drains the enumeration returned for the request value and keeps each entry's reference. The
    // enumeration itself is released once drained, and a null enumeration leaves the list empty.
    Formats(MediumContext* medium, int32_t request) {
        vlmx::IEnum* formats = medium->table->EnumFormats(medium, request);
        if (!formats)
            return;
        void* out = nullptr;
        while (formats->next(vlmx::IRAAreaFormat::kId, &out))
            m_entries.push_back(static_cast<vlmx::IRAAreaFormat*>(out));
        formats->Release();
    }
    // Releases each held entry once. Copying is deleted so that two Formats objects never release
    // the same references.
    ~Formats() {
        for (vlmx::IRAAreaFormat* entry : m_entries)
            entry->Release();
    }
    Formats(const Formats&) = delete;
    Formats& operator=(const Formats&) = delete;
    const std::vector<vlmx::IRAAreaFormat*>& entries() const { return m_entries; }

private:
    std::vector<vlmx::IRAAreaFormat*> m_entries;
};

// A formatted DVD+RW whose background format is in the state.
auto formattedDvdPlusRw(BackgroundFormat background) {
    // Formats the whole capacity with type 0x26, the DVD+RW type checked by the format tests, and
    // records the given background-format state.
    return [background](simdrive::MediumState& state) {
        state.formatting.formatted = true;
        state.formatting.blocks = state.capacity;
        state.formatting.type = 0x26;
        state.formatting.background = background;
    };
}

class RewritableMediaTest : public testing::Test {
protected:
    // Set before any test step, so that every wait in these tests runs on the paced clock.
    RewritableMediaTest() { m_drive.drive().clock().setPacing(kPacing); }

    template <class Edit>
    MediumContext* insert(Profile profile, const MediumOperationTable& table, Edit edit) {
        // Keeps the medium's folder so that userData can later read what was written to it.
        m_folder = m_drive.root("medium");
        return mediumWithTable(insertAndOpen(m_drive, editedMedium(m_folder, profile, edit)), table);
    }
    MediumContext* insertImage(Profile profile, const MediumOperationTable& table, const std::string& image) {
        m_folder = m_drive.root("medium");
        // Builds the medium from an existing disc image instead of editing a fresh state.
        auto medium = simdrive::Medium::createFromImage(m_folder, profile, image);
        return mediumWithTable(insertAndOpen(m_drive, std::move(medium)), table);
    }
    // Returns copies of the logged commands with the given opcode, in the order sent, so tests can
    // inspect their CDB, LBA and block count.
    std::vector<simdrive::TraceEntry> sent(uint8_t opcode) {
        std::vector<simdrive::TraceEntry> found;
        for (const simdrive::TraceEntry& entry : m_drive.drive().trace())
            if (entry.opcode() == opcode)
                found.push_back(entry);
        return found;
    }
    std::string userData(size_t bytes) {
        // Ejects the medium first, so the medium is gone from the drive after this call; call it
        // only after the last drive command.
        m_drive.drive().eject();
        return userDataPrefix(m_folder, bytes);
    }

    TempFolder m_temp;
    OpenedDriveFixture m_drive;
    std::string m_folder;
};

struct FormatRow {
    const char* name;
    Profile profile;
    const MediumOperationTable* table;
};

class FormatEachRewritable : public RewritableMediaTest, public testing::WithParamInterface<FormatRow> {};

TEST_P(FormatEachRewritable, FormatUnitFormatsTheDiscWithProgress) {
    const FormatRow& row = GetParam();
    // Clearing formatting and sessions leaves a blank, unformatted disc for every profile in the
    // table.
    MediumContext* medium = insert(row.profile, *row.table, [](simdrive::MediumState& state) {
        state.formatting = {};
        state.sessions.clear();
    });
    ASSERT_NE(medium, nullptr);
    Formats formats(medium, 1);
    ASSERT_FALSE(formats.entries().empty());
    vlmx::IRAAreaFormat* entry = formats.entries().front();
    EXPECT_EQ(entry->getRestart(), 0);
    EXPECT_EQ(entry->getBlockSize(), 2048);
    EXPECT_GT(entry->getTotalBlocks(), 0);
    // The first area's end must equal its start plus its size.
    EXPECT_EQ(entry->getFirstAreaEnd(), entry->getFirstAreaStart() + entry->getFirstAreaSize());
    std::vector<double> progress;
    ASSERT_TRUE(medium->table->FormatDisc(medium, nullptr, entry, recordProgress, &progress));
    const std::vector<simdrive::TraceEntry> formatting = sent(0x04);
    ASSERT_EQ(formatting.size(), 1u);
    // Byte 1 of the single format command must be 0x11 for every profile in the table.
    EXPECT_EQ(formatting[0].cdb[1], 0x11);
    ASSERT_TRUE(m_drive.drive().mediumState().has_value());
    EXPECT_TRUE(m_drive.drive().mediumState()->formatting.formatted);
    ASSERT_FALSE(progress.empty());
    // Every reported progress value must be a percentage from 0 to 100.
    EXPECT_TRUE(std::all_of(progress.begin(), progress.end(), [](double p) { return p >= 0 && p <= 100; }));
}

// Each row runs the same test with its own profile and operation table. The row name becomes the
// test name suffix.
INSTANTIATE_TEST_SUITE_P(Media, FormatEachRewritable,
                         testing::Values(FormatRow{"DvdPlusRw", Profile::DvdPlusRw, &kMmcDvdPlusRwTable},
                                         FormatRow{"BdRe", Profile::BdRe, &kMmcBdReTable},
                                         FormatRow{"DvdRam", Profile::DvdRam, &kMmcDvdRamTable},
                                         FormatRow{"DvdMinusRw", Profile::DvdMinusRwSequential, &kMmcDvdMinusRwTable}),
                         [](const testing::TestParamInfo<FormatRow>& info) { return std::string(info.param.name); });

TEST_F(RewritableMediaTest, ASuspendedDvdPlusRwFormatIsListedTwiceAndResumedBySetSpeeds) {
    MediumContext* medium =
        insert(Profile::DvdPlusRw, kMmcDvdPlusRwTable, formattedDvdPlusRw(BackgroundFormat::Suspended));
    ASSERT_NE(medium, nullptr);
    {
        Formats formats(medium, 1);
        // A suspended format is listed twice: a fresh entry (restart 0) and a restart entry
        // (restart 1) covering the same number of blocks.
        ASSERT_EQ(formats.entries().size(), 2u);
        EXPECT_EQ(formats.entries()[0]->getRestart(), 0);
        EXPECT_EQ(formats.entries()[1]->getRestart(), 1);
        EXPECT_EQ(formats.entries()[1]->getTotalBlocks(), formats.entries()[0]->getTotalBlocks());
    }
    // The temporary Formats is destroyed at the end of this statement, so its entries are released
    // at once.
    EXPECT_EQ(Formats(medium, 0).entries().size(), 0u);
    // Clearing the log leaves only what SetSpeeds sends. That must be exactly one format command,
    // and afterwards the background format must no longer be suspended.
    m_drive.drive().clearTrace();
    ASSERT_TRUE(medium->table->SetSpeeds(medium, nullptr, 0, 0));
    const std::vector<simdrive::TraceEntry> formatting = sent(0x04);
    ASSERT_EQ(formatting.size(), 1u);
    ASSERT_TRUE(m_drive.drive().mediumState().has_value());
    EXPECT_NE(m_drive.drive().mediumState()->formatting.background, BackgroundFormat::Suspended);
}

TEST_F(RewritableMediaTest, AFormatThatIsNotSuspendedIsLeftAloneBySetSpeeds) {
    MediumContext* medium =
        insert(Profile::DvdPlusRw, kMmcDvdPlusRwTable, formattedDvdPlusRw(BackgroundFormat::Complete));
    ASSERT_NE(medium, nullptr);
    ASSERT_TRUE(medium->table->SetSpeeds(medium, nullptr, 0, 0));
    // A completed background format gives SetSpeeds nothing to resume, so no format command is
    // sent.
    EXPECT_TRUE(sent(0x04).empty());
}

TEST_F(RewritableMediaTest, AQuickEraseOfADvdRamHoldingDataLeavesAnEmptyVolume) {
    const std::string tree = m_temp.file("tree");
    std::filesystem::create_directories(tree);
    writeFile(tree + "/OLD.TXT", std::string(300000, 'o'));
    const std::string iso = m_temp.file("old.iso");
    // Builds a real ISO 9660 image holding OLD.TXT with xorriso, so the test needs that tool on
    // the PATH.
    ASSERT_EQ(std::system(("xorriso -as mkisofs -quiet -o '" + iso + "' '" + tree + "' 2>/dev/null").c_str()), 0);
    std::string old = readFile(iso);
    // Pads the image with 0x5A bytes up to 1024 blocks, so that blocks beyond the erased range can
    // still be recognized.
    old.resize(1024 * kBlock, '\x5A');
    writeFile(iso, old);
    MediumContext* medium = insertImage(Profile::DvdRam, kMmcDvdRamTable, iso);
    ASSERT_NE(medium, nullptr);
    std::vector<double> progress;
    ASSERT_TRUE(medium->table->EraseDisc(medium, true, recordProgress, &progress));

    int64_t end = 0;
    // The writes must be contiguous from LBA 0, each starting where the previous one ended. For
    // example, writes of 256 blocks at LBAs 0 and 256 end at 512, the expected erase span.
    for (const simdrive::TraceEntry& write : sent(0x2A)) {
        EXPECT_EQ(write.lba.value_or(-1), end);
        end = write.lba.value_or(0) + write.blocks.value_or(0);
    }
    EXPECT_EQ(end, 512);
    // A quick erase must send at least one 0x35 command and no format command.
    EXPECT_FALSE(sent(0x35).empty());
    EXPECT_TRUE(sent(0x04).empty());
    ASSERT_FALSE(progress.empty());
    EXPECT_LE(progress.back(), 100.0);
    // The drive must be left unlocked after the erase.
    EXPECT_EQ(medium->drive->lockCount, 0);

    DiscFilesystemReader reader;
    ASSERT_TRUE(reader.Create() && reader.Open());
    std::string empty(512 * kBlock, '\0');
    // The reader fills the buffer with 512 blocks. The last nonzero byte in it shows how many
    // blocks the new volume occupies, which must be fewer than 64.
    ASSERT_EQ(reader.ReadBlocks(0, 512, reinterpret_cast<uint8_t*>(empty.data())), 512);
    const std::string data = userData(1024 * kBlock);
    ASSERT_EQ(data.size(), static_cast<size_t>(1024 * kBlock));
    // The empty volume (its time stamps are those of its own making) and
    // the zero padding up to 512 blocks.
    EXPECT_EQ(data.compare(16 * kBlock, 6, std::string("\x01" "CD001", 6)), 0);
    const size_t used = empty.find_last_not_of('\0') / kBlock + 1;
    EXPECT_LT(used, 64u);
    // From the end of that volume the disc must be zero up to block 512, where the first nonzero
    // byte marks the start of the untouched old content.
    EXPECT_EQ(data.find_first_not_of('\0', used * kBlock), 512 * kBlock);
    // Block 600 still holds the padding, which shows that the erase stopped at 512 blocks.
    EXPECT_EQ(data[600 * kBlock], '\x5A');
    const std::string erased = m_temp.file("erased.iso");
    writeFile(erased, data.substr(0, 512 * kBlock));
    // The isoinfo tool must be installed. It must still find an ISO 9660 volume in the erased 512
    // blocks but list no files there, while the old image still lists OLD.TXT.
    EXPECT_NE(outputOf("isoinfo -d -i '" + erased + "' 2>&1").find("ISO 9660"), std::string::npos);
    EXPECT_EQ(outputOf("isoinfo -f -i '" + erased + "' 2>&1"), "");
    EXPECT_NE(outputOf("isoinfo -f -i '" + iso + "' 2>&1").find("OLD.TXT"), std::string::npos);
}

TEST_F(RewritableMediaTest, AQuickEraseOfAnEmptyBdReWritesNothing) {
    MediumContext* medium = insert(Profile::BdRe, kMmcBdReTable, [](simdrive::MediumState& state) {
        state.formatting = {};
        state.sessions.clear();
    });
    ASSERT_NE(medium, nullptr);
    // With no formatting and no sessions there is nothing to clear, so the quick erase succeeds
    // without a single write.
    EXPECT_TRUE(medium->table->EraseDisc(medium, true, nullptr, nullptr));
    EXPECT_TRUE(sent(0x2A).empty());
}

TEST_F(RewritableMediaTest, AFullEraseOfADvdPlusRwFormatsItAgain) {
    MediumContext* medium =
        insert(Profile::DvdPlusRw, kMmcDvdPlusRwTable, formattedDvdPlusRw(BackgroundFormat::Complete));
    ASSERT_NE(medium, nullptr);
    std::vector<double> progress;
    // A full erase (quick false) of a formatted DVD+RW must send one format command and leave the
    // drive unlocked.
    ASSERT_TRUE(medium->table->EraseDisc(medium, false, recordProgress, &progress));
    EXPECT_EQ(sent(0x04).size(), 1u);
    EXPECT_EQ(medium->drive->lockCount, 0);
}

}  // namespace
}  // namespace drive_commands::test
