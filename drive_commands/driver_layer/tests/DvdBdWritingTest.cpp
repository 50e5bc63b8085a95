// The DVD and BD rows of the writing matrix: an ISO image made by xorriso,
// written through the medium tables of the DVD and BD writer driver in the
// caller's order on the simulated drive, then read back from the medium
// and listed by isoinfo; each row also checks the commands of its Part.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "drive_commands/driver_layer/DriveContext.h"
#include "drive_commands/driver_layer/WriteOptions.h"
#include "drive_commands/driver_layer/layerBreak.h"
#include "vlmx/IEnum.h"
#include "writeJob.h"
#include "writtenMediaSupport.h"

namespace drive_commands::test {
namespace {

using simdrive::Profile;

constexpr int32_t kBlock = 2048;

// Runs a shell command; its exit status.
int run(const std::string& command) {
    return std::system(command.c_str());
}

// An ISO image of a small tree, padded with zeros to whole units of 32
// blocks.
std::string makeIso(const TempFolder& folder) {
    const std::string tree = folder.file("tree");
    std::filesystem::create_directories(tree + "/DOCS");
    writeFile(tree + "/README.TXT", "written through the drive layer\n");
    std::string data;
    for (int i = 0; i < 40000; ++i)
        data += std::to_string(i * 7919 % 100003) + "\n";
    writeFile(tree + "/DOCS/NUMBERS.TXT", data);
    const std::string iso = folder.file("image.iso");
    EXPECT_EQ(run("xorriso -as mkisofs -quiet -o '" + iso + "' '" + tree + "' 2>/dev/null"), 0);
    std::string bytes = readFile(iso);
    bytes.resize((bytes.size() + 32 * kBlock - 1) / (32 * kBlock) * (32 * kBlock), '\0');
    writeFile(iso, bytes);
    return bytes;
}

enum class Mode { DiscAtOnce, Incremental };

struct Row {
    const char* name;
    Profile profile;
    const MediumOperationTable* table;
    Mode mode;
    int32_t tracks;
    bool finalize;
    bool formatFirst;
    // The session size the job reports (0: the image's).
    int64_t reportedSize;
    // The key commands of the trace from PrepareMedium on.
    const char* commands;
};

// Virtual time follows the wall clock 500 times faster: the waits after
// commands sent with the Immed bit poll without pausing, and the drive's
// closing and formatting take virtual minutes.
constexpr double kPacing = 500;

class DvdBdWritingTest : public testing::TestWithParam<Row> {
protected:
    DvdBdWritingTest() { m_drive.drive().clock().setPacing(kPacing); }

    MediumContext* insert(const Row& row) {
        m_folder = m_drive.root("medium");
        return mediumWithTable(insertAndOpen(m_drive, simdrive::Medium::create(m_folder, row.profile)), *row.table);
    }
    // count blocks of the image from first, written at address in units of
    // the blocking factor.
    bool writeBlocks(MediumContext* medium, const std::string& image, int64_t first, int64_t count,
                     int64_t address) {
        const int32_t factor = medium->table->GetBlockingFactor(medium);
        for (int64_t done = 0; done < count; done += factor) {
            const auto blocks = static_cast<int32_t>(std::min<int64_t>(factor, count - done));
            std::memcpy(medium->drive->GetTransferBuffer(), image.data() + (first + done) * kBlock,
                        static_cast<size_t>(blocks) * kBlock);
            if (!medium->table->WriteBlocks(medium, static_cast<int32_t>(address + done), blocks, kBlock, 0))
                return false;
        }
        return true;
    }
    std::string userData(size_t bytes) {
        m_drive.drive().eject();
        return userDataPrefix(m_folder, bytes);
    }
    std::vector<simdrive::TraceEntry> commands(uint8_t opcode) {
        std::vector<simdrive::TraceEntry> found;
        for (const simdrive::TraceEntry& entry : m_drive.drive().trace())
            if (entry.opcode() == opcode)
                found.push_back(entry);
        return found;
    }
    // The index in the trace of the first command of the opcode; -1 for none.
    // The closing, reserving, flushing, formatting and layer commands of the
    // trace, as the simulator writes them.
    std::string keyCommands() {
        std::string text;
        for (const simdrive::TraceEntry& entry : m_drive.drive().trace())
            if (std::string("\x04\x35\x53\x5B\xBF").find(static_cast<char>(entry.opcode())) != std::string::npos)
                text += (text.empty() ? "" : ", ") + entry.text();
        return text;
    }
    ptrdiff_t indexOf(const simdrive::TraceEntry& wanted) {
        const std::vector<simdrive::TraceEntry> trace = m_drive.drive().trace();
        for (size_t i = 0; i < trace.size(); ++i)
            if (trace[i].timeUs == wanted.timeUs && trace[i].cdb == wanted.cdb)
                return static_cast<ptrdiff_t>(i);
        return -1;
    }
    ptrdiff_t firstIndex(uint8_t opcode) {
        const std::vector<simdrive::TraceEntry> trace = m_drive.drive().trace();
        const auto found = std::find_if(trace.begin(), trace.end(),
                                        [opcode](const simdrive::TraceEntry& e) { return e.opcode() == opcode; });
        return found == trace.end() ? -1 : found - trace.begin();
    }

    TempFolder m_temp;
    OpenedDriveFixture m_drive;
    std::string m_folder;
};

TEST_P(DvdBdWritingTest, TheImageReadsBackByteForByte) {
    const Row& row = GetParam();
    const std::string image = makeIso(m_temp);
    const int64_t total = static_cast<int64_t>(image.size() / kBlock);
    MediumContext* medium = insert(row);
    ASSERT_NE(medium, nullptr);
    const MediumOperationTable& table = *medium->table;
    if (row.formatFirst) {
        vlmx::IEnum* formats = table.EnumFormats(medium, 1);
        ASSERT_NE(formats, nullptr);
        void* format = nullptr;
        ASSERT_NE(formats->next(136, &format), nullptr);
        EXPECT_TRUE(table.FormatDisc(medium, nullptr, static_cast<vlmx::IInterface*>(format), nullptr, nullptr));
        static_cast<vlmx::IInterface*>(format)->Release();
        formats->Release();
    }
    // Two tracks split at a multiple of 32 blocks.
    std::vector<int64_t> lengths{total};
    if (row.tracks == 2)
        lengths = {total / 64 * 32, total - total / 64 * 32};
    if (row.reportedSize)
        lengths.back() += row.reportedSize - total;
    WriteJob job(lengths, row.finalize);
    WriteOptions options;
    options.speedFactor = 4;
    m_drive.drive().clearTrace();

    ASSERT_TRUE(table.PrepareMedium(medium, nullptr, &options));
    ASSERT_TRUE(table.SetWriteParams(medium, job.session(), &options));
    if (row.mode == Mode::DiscAtOnce) {
        ASSERT_TRUE(table.OpenSession(medium, job.session(), &options));
    }
    int64_t first = 0;
    for (int32_t index = 0; index < row.tracks; ++index) {
        TestWriteTrack* track = job.track(index);
        int32_t value = 0;
        int32_t address = -1;
        if (row.mode == Mode::Incremental) {
            ASSERT_TRUE(table.OpenTrack(medium, job.trackObject(index), &options, true, &value, &address));
            EXPECT_EQ(address, track->start);
        } else if (index > 0) {
            track->start = job.track(index - 1)->start + static_cast<int32_t>(lengths[index - 1]);
        }
        const int64_t count = std::min<int64_t>(lengths[index], total - first);
        ASSERT_TRUE(writeBlocks(medium, image, first, count, track->start)) << index;
        first += count;
        ASSERT_TRUE(table.CloseTrack(medium, job.trackObject(index), 0, 0, 0, 0)) << index;
    }
    ASSERT_TRUE(table.FinishWrite(medium, job.session(), nullptr, nullptr));
    ASSERT_TRUE(table.CloseSession(medium, job.session(), nullptr, nullptr));

    EXPECT_EQ(keyCommands(), row.commands);
    // Every reservation before the first write, with the track's size.
    const std::vector<simdrive::TraceEntry> reserved = commands(0x53);
    for (size_t i = 0; i < reserved.size(); ++i) {
        EXPECT_LT(indexOf(reserved[i]), firstIndex(0x2A));
        const uint8_t* cdb = reserved[i].cdb.data();
        EXPECT_EQ(static_cast<int64_t>(cdb[5] << 24 | cdb[6] << 16 | cdb[7] << 8 | cdb[8]), lengths[i]);
    }
    if (row.reportedSize) {
        ASSERT_TRUE(m_drive.drive().mediumState().has_value());
        EXPECT_EQ(m_drive.drive().mediumState()->layerBreak, AlignTo16Blocks(row.reportedSize / 2));
        EXPECT_EQ(m_drive.drive().mediumState()->layerBreak, 1500000);
    }
    const std::string written = userData(image.size());
    ASSERT_EQ(written.size(), image.size());
    EXPECT_TRUE(written == image);
    const std::string copy = m_temp.file("read.iso");
    writeFile(copy, written);
    EXPECT_EQ(run("isoinfo -l -i '" + copy + "' | grep -q NUMBERS.TXT"), 0);
}

const Row kRows[] = {
    {"DvdMinusRDiscAtOnceTwoTracks", Profile::DvdMinusR, &kMmcDvdMinusRTable, Mode::DiscAtOnce, 2, true, false, 0,
     "53, 53, 35, 5B function=1 number=1, 35, 5B function=1 number=2, 35, 5B function=2 number=0"},
    {"DvdMinusRIncremental", Profile::DvdMinusR, &kMmcDvdMinusRTable, Mode::Incremental, 1, false, false, 0,
     "53, 35, 5B function=1 number=1, 35, 5B function=2 number=0"},
    {"DvdPlusR", Profile::DvdPlusR, &kMmcDvdPlusRTable, Mode::DiscAtOnce, 1, true, false, 0,
     "35, 5B function=1 number=1, 35, 5B function=1 number=1, 5B function=5 number=1, 35, 5B function=5 number=0"},
    {"DvdPlusRDualLayer", Profile::DvdPlusRDualLayer, &kMmcDvdPlusRDlTable, Mode::DiscAtOnce, 1, true, false,
     3000001,
     "BF, 35, 5B function=1 number=1, 35, 5B function=1 number=1, 5B function=5 number=1, 35, 5B function=5 number=0"},
    {"DvdPlusRwFormattedFirst", Profile::DvdPlusRw, &kMmcDvdPlusRwTable, Mode::DiscAtOnce, 1, false, true, 0,
     "04, 04, 5B function=2 number=1, 5B function=2 number=1"},
    {"BdReFormattedFirst", Profile::BdRe, &kMmcBdReTable, Mode::DiscAtOnce, 1, false, true, 0,
     "35, 5B function=1 number=1, 35, 5B function=2 number=0, 35, 5B function=2 number=0"},
    {"BdRClosedAndFinalized", Profile::BdR, &kMmcBdRTable, Mode::DiscAtOnce, 1, true, false, 0,
     "53, 35, 5B function=1 number=1, 35, 5B function=6 number=0, 35, 5B function=6 number=0"},
};

INSTANTIATE_TEST_SUITE_P(Rows, DvdBdWritingTest, testing::ValuesIn(kRows),
                         [](const testing::TestParamInfo<Row>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace drive_commands::test
