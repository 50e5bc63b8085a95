// Where the volume puts the files of a directory: VIDEO_TS and AUDIO_TS as
// one run in DVD-Video order, a VIDEO_TS directory under the root at the
// sectors its IFO files name, and what a DVD-Video folder in error does.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <mutex>

#include "disc_filesystems/engine/lastResult.h"
#include "disc_filesystems/iso/CISODirectory.h"
#include "peru/stringConv.h"
#include "peru/win32/debugOutput.h"
#include "dvdFolderTestSupport.h"
#include "placementTestSupport.h"

using namespace placementTest;
using namespace dvdFolderTest;
using isoVolumeTest::manager;

namespace {

// Start sector of each file of goodFolder() relative to VIDEO_TS.IFO. The exact cases expect every
// file at VIDEO_TS.IFO's location plus this value, and a trace line "name start" for each file,
// such as "VTS_01_0.IFO 20".
const std::map<std::string, int64_t> kGoodStarts = {
    {"VIDEO_TS.IFO", 0},  {"VIDEO_TS.VOB", 2},  {"VIDEO_TS.BUP", 18}, {"VTS_01_0.IFO", 20},
    {"VTS_01_0.VOB", 21}, {"VTS_01_1.VOB", 23}, {"VTS_01_2.VOB", 28}, {"VTS_01_0.BUP", 32},
};

// The DVD-Video order that both the exact check and the key-order check walk. The key-order check
// filters it down to the names still in the folder after a case's change.
const std::vector<std::string> kKeyOrder = {"VIDEO_TS.IFO", "VIDEO_TS.VOB", "VIDEO_TS.BUP", "VTS_01_0.IFO",
                                            "VTS_01_0.VOB", "VTS_01_1.VOB", "VTS_01_2.VOB", "VTS_01_0.BUP"};

// Adds the files in reverse name order, so the directory's own order is
// never the order they are placed in.
void addFiles(vlmx::IDirectory* directory, const std::map<std::string, Bytes>& files) {
    // A std::map is sorted by name, so going from rbegin to rend adds the names in descending
    // order.
    for (auto it = files.rbegin(); it != files.rend(); ++it) {
        Held<vlmx::IReadStream> stream(isoVolumeTest::memoryStream(it->second));
        isoVolumeTest::addFile(directory, it->first, stream.get());
    }
}

// Collects the debugger output while it lives.
class CapturedDebugOutput {
public:
    // Installs a sink and keeps the one it replaces. The lambda captures this, and the std::mutex
    // member makes the class neither copyable nor movable, so that pointer stays valid. Text
    // arrives as peru::String, is converted to UTF-8 and is appended under the lock, in case
    // output comes from another thread.
    CapturedDebugOutput() {
        m_previous = peru::win32::setDebugOutputSink([this](const peru::String& text) {
            const peru::String utf8 = peru::toUTF8String(text);
            std::lock_guard<std::mutex> lock(m_mutex);
            m_text.append(static_cast<const char*>(utf8->getData()), static_cast<size_t>(utf8->getByteLength()));
        });
    }
    // Puts the previous sink back, so no output is sent to this object after it is destroyed.
    ~CapturedDebugOutput() { peru::win32::setDebugOutputSink(m_previous); }
    // Returns a copy taken under the lock, so the caller never reads m_text while the sink appends
    // to it.
    std::string text() {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_text;
    }

private:
    peru::win32::DebugOutputSink m_previous;
    std::mutex m_mutex;
    std::string m_text;
};

// A record whose name repeats overwrites the earlier one. Duplicates therefore shrink the map, and
// the size check in the DVD test catches that.
std::map<std::string, DirectoryRecord> byName(const DirectoryListing& listing) {
    std::map<std::string, DirectoryRecord> records;
    for (const DirectoryRecord& record : listing.records)
        records[record.name] = record;
    return records;
}

// The names of listing's files in the order their data lies, and whether
// each file starts right behind the one before.
struct DataOrder {
    std::vector<std::string> names;
    bool contiguous = true;
};

// Skips records with ISO 9660 file flag 2 (directory). It stable-sorts the rest by location, so
// files at the same block keep their listing order. Each file is then compared with the end of the
// one before it, which is the previous location plus the previous length rounded up to 2048-byte
// blocks.
DataOrder dataOrder(const DirectoryListing& listing) {
    std::vector<DirectoryRecord> files;
    for (const DirectoryRecord& record : listing.records) {
        if (!(record.flags & 2))
            files.push_back(record);
    }
    std::stable_sort(files.begin(), files.end(),
                     [](const DirectoryRecord& a, const DirectoryRecord& b) { return a.location < b.location; });
    DataOrder order;
    for (size_t i = 0; i < files.size(); ++i) {
        order.names.push_back(files[i].name);
        // For example, a 3000-byte file at block 28 ends after (3000 + 2047) / 2048 = 2 blocks, so
        // the next file must start at 30. An empty file adds 0 blocks, so the file after it must
        // start at the same block.
        if (i > 0 && files[i].location != files[i - 1].location + (files[i - 1].length + 2047) / 2048)
            order.contiguous = false;
    }
    return order;
}

// One row of the DVD-Video table. options goes to the CISOVolume constructor, change edits
// goodFolder() before the files are added, and prepares is the expected result of prepare(0).
struct DvdCase {
    const char* name;
    int32_t options;
    std::function<void(std::map<std::string, Bytes>&)> change;
    bool prepares;
    int32_t code;      // the event and last result; 0: none
    int32_t severity;  // of the event
    bool exact;        // files lie at VIDEO_TS.IFO + their start sector
    bool keyOrder;     // files lie in DVD-Video order, one after the other
};

std::string dvdCaseName(const ::testing::TestParamInfo<DvdCase>& info) { return info.param.name; }

class CISOVolumeDvdVideoPlacement : public ::testing::TestWithParam<DvdCase> {};

// Builds VIDEO_TS under the root from the changed folder and prepares once. It then checks the
// reported result and events and, if prepare succeeded, reads the image back. The checks are the
// lengths and bytes of every file, then exact sectors and trace, or key order, as the case asks.
TEST_P(CISOVolumeDvdVideoPlacement, placesTheFolderByTheLayoutState) {
    const DvdCase& c = GetParam();
    std::map<std::string, Bytes> files = goodFolder();
    c.change(files);
    // The recording context is handed to the volume and collects every event that prepare reports.
    Held<CRecordingContext> context(new CRecordingContext);
    Held<CISOVolume> volume(new CISOVolume(manager(), context.get(), nullptr, c.options, 0));
    {
        Held<vlmx::IDirectory> root(volume->getRootDirectory());
        Held<vlmx::IDirectory> videoTs(isoVolumeTest::addDirectory(root.get(), "VIDEO_TS"));
        addFiles(videoTs.get(), files);
    }
    // Created only after the files are added, so the captured text holds just what prepare writes.
    CapturedDebugOutput debugOutput;
    // Clears the last result so that a value left by an earlier call cannot match c.code.
    setLastResult(0);
    ASSERT_EQ(volume->prepare(0), c.prepares);
    EXPECT_EQ(getLastResult(), c.code);
    // A nonzero code must come with exactly one event of kind 32, carrying that code and the
    // case's severity. A zero code must come with no event at all.
    if (c.code != 0) {
        ASSERT_EQ(context->events.size(), 1u);
        EXPECT_EQ(context->events[0].kind, 32);
        EXPECT_EQ(context->events[0].severity, c.severity);
        EXPECT_EQ(context->events[0].code, c.code);
    } else {
        EXPECT_TRUE(context->events.empty());
    }
    // A failed prepare must leave the volume not read-only, and nothing is read back.
    if (!c.prepares) {
        EXPECT_FALSE(volume->isReadOnly());
        return;
    }

    Held<vlmx::IReadStream> image(volume->createReadStream());
    const DirectoryListing listing = listDirectory(image.get(), "VIDEO_TS", false);
    ASSERT_TRUE(listing.readable);
    std::map<std::string, DirectoryRecord> records = byName(listing);
    // Every added name must have exactly one record in the ISO listing of VIDEO_TS.
    ASSERT_EQ(records.size(), files.size());
    for (const auto& [name, bytes] : files) {
        SCOPED_TRACE(name);
        const DirectoryRecord& record = records[name];
        EXPECT_EQ(record.length, bytes.size());
        if (!bytes.empty()) {
            // Reads whole sectors and trims the result to the file size. A 3000-byte file reads 2
            // sectors (4096 bytes), cut back to 3000.
            Bytes read = readSectors(image.get(), record.location, static_cast<int64_t>((bytes.size() + 2047) / 2048));
            read.resize(bytes.size());
            EXPECT_EQ(read, bytes);
        }
    }
    // Locations are checked relative to VIDEO_TS.IFO, not to a fixed sector. The whole trace must
    // equal the lines for all files in key order, with nothing before, between or after them.
    if (c.exact) {
        const uint32_t base = records["VIDEO_TS.IFO"].location;
        std::string expectedTrace;
        for (const std::string& name : kKeyOrder) {
            EXPECT_EQ(records[name].location, base + kGoodStarts.at(name)) << name;
            expectedTrace += name + " " + std::to_string(kGoodStarts.at(name)) + "\n";
        }
        EXPECT_EQ(debugOutput.text(), expectedTrace);
    }
    // Whatever files remain must lie in key order with no gap. In ManagerBackupMissingOnlyWarns,
    // for example, the run goes from VIDEO_TS.VOB straight to VTS_01_0.IFO.
    if (c.keyOrder) {
        const DataOrder order = dataOrder(listing);
        std::vector<std::string> present;
        for (const std::string& name : kKeyOrder) {
            if (files.count(name))
                present.push_back(name);
        }
        EXPECT_EQ(order.names, present);
        EXPECT_TRUE(order.contiguous);
    }
}

// Rows with 0x4000 expect exact sectors when nothing is wrong. A missing title-set backup (-105)
// or an IFO cut to 100 bytes (-103) fails with severity 1. A missing manager backup still
// prepares, with a severity-4 event -106, and falls back to one run in key order, which is also
// what the row without 0x4000 expects.
const DvdCase kDvdCases[] = {
    {"ExactSectors", 0x01 | 0x4000, [](auto&) {}, true, 0, 0, true, false},
    {"ExactSectorsWithJoliet", 0x01 | 0x08 | 0x4000, [](auto&) {}, true, 0, 0, true, false},
    {"EmptyMenuVobTakesItsSectorOnly", 0x01 | 0x4000, [](auto& f) { f["VTS_01_0.VOB"].clear(); }, true, 0, 0,
     true, false},
    {"TitleSetBackupMissingFails", 0x01 | 0x4000, [](auto& f) { f.erase("VTS_01_0.BUP"); }, false, -105, 1, false,
     false},
    {"ManagerUnreadableFailsWithItsCode", 0x01 | 0x4000, [](auto& f) { f["VIDEO_TS.IFO"].resize(100); }, false,
     -103, 1, false, false},
    {"ManagerBackupMissingOnlyWarns", 0x01 | 0x4000, [](auto& f) { f.erase("VIDEO_TS.BUP"); }, true, -106, 4,
     false, true},
    {"WithoutTheOptionOneRunInKeyOrder", 0x01, [](auto&) {}, true, 0, 0, false, true},
};

// dvdCaseName gives each instance its row's name.
INSTANTIATE_TEST_SUITE_P(States, CISOVolumeDvdVideoPlacement, ::testing::ValuesIn(kDvdCases), dvdCaseName);

// path is slash-separated and is created one directory at a time under the root.
struct EdgeCase {
    const char* name;
    std::string path;  // of the ordered directory
    std::vector<std::pair<std::string, int64_t>> files;  // name, size
    std::vector<std::string> order;                      // expected data order
};

// Each case gets a fresh volume with 0x4000 set, yet only one contiguous run in key order is
// expected, with no exact sectors. Title set 02 follows 01, and README.TXT, which is not a
// DVD-Video name, comes after the DVD-Video names. Lower-case input is listed upper-case in the
// ISO tree.
TEST(CISOVolumeFilePlacementEdgeCases, orderedDirectoriesAreOneRunInKeyOrder) {
    const EdgeCase cases[] = {
        {"VIDEO_TS below the root",
         "DVD/VIDEO_TS",
         {{"VTS_02_0.BUP", 2048},
          {"VTS_01_0.BUP", 2048},
          {"VTS_01_2.VOB", 3000},
          {"VTS_02_1.VOB", 5000},
          {"VIDEO_TS.BUP", 2048},
          {"VTS_01_1.VOB", 4096},
          {"VTS_02_0.IFO", 2048},
          {"VIDEO_TS.VOB", 6000},
          {"VTS_01_0.VOB", 100},
          {"VTS_01_0.IFO", 2048},
          {"VIDEO_TS.IFO", 2048}},
         {"VIDEO_TS.IFO", "VIDEO_TS.VOB", "VIDEO_TS.BUP", "VTS_01_0.IFO", "VTS_01_0.VOB", "VTS_01_1.VOB",
          "VTS_01_2.VOB", "VTS_01_0.BUP", "VTS_02_0.IFO", "VTS_02_1.VOB", "VTS_02_0.BUP"}},
        {"AUDIO_TS with a README.TXT",
         "AUDIO_TS",
         {{"README.TXT", 500}, {"VTS_01_0.IFO", 2048}, {"VIDEO_TS.VOB", 4096}, {"VTS_01_1.VOB", 9000}},
         {"VIDEO_TS.VOB", "VTS_01_0.IFO", "VTS_01_1.VOB", "README.TXT"}},
        {"lower-case audio_ts",
         "audio_ts",
         {{"vts_01_0.bup", 2048}, {"video_ts.ifo", 2048}},
         {"VIDEO_TS.IFO", "VTS_01_0.BUP"}},
    };
    for (const EdgeCase& c : cases) {
        SCOPED_TRACE(c.name);
        Held<CISOVolume> volume(isoVolumeTest::newVolume(0x01 | 0x4000));
        // The root's files are placed before the ordered directory's.
        {
            Held<vlmx::IDirectory> root(volume->getRootDirectory());
            isoVolumeTest::addFile(root.get(), "FIRST.BIN", 10000);
            // parent starts as a second reference to the root. The AddRef balances the Release
            // done when parent moves on to a child, or when Held lets it go.
            Held<vlmx::IDirectory> parent(root.get());
            parent->AddRef();
            std::string rest = c.path;
            // Each pass splits off the part before the first '/'. For "DVD/VIDEO_TS" the first
            // pass adds "DVD" with "VIDEO_TS" left over, and the second adds "VIDEO_TS" with
            // nothing left. The reference addDirectory returns then replaces parent's current one.
            while (!rest.empty()) {
                const std::string part = rest.substr(0, rest.find('/'));
                rest = rest.find('/') == std::string::npos ? "" : rest.substr(rest.find('/') + 1);
                vlmx::IDirectory* child = isoVolumeTest::addDirectory(parent.get(), part);
                parent.object->Release();
                parent.object = child;
            }
            for (const auto& [name, size] : c.files)
                isoVolumeTest::addFile(parent.get(), name, size);
            // Added after the ordered directory's files, so the root holds files added both before
            // and after that directory.
            isoVolumeTest::addFile(root.get(), "LAST.BIN", 10000);
        }
        ASSERT_TRUE(volume->prepare(0));
        Held<vlmx::IReadStream> image(volume->createReadStream());
        std::string upper = c.path;
        // The ISO tree lists names upper-case, so "audio_ts" has to be looked up as "AUDIO_TS".
        std::transform(upper.begin(), upper.end(), upper.begin(), [](unsigned char ch) { return std::toupper(ch); });
        const DataOrder order = dataOrder(listDirectory(image.get(), upper, false));
        EXPECT_EQ(order.names, c.order);
        EXPECT_TRUE(order.contiguous);
    }
}

// Without 0x4000 the empty VTS_01_0.VOB is recorded with length 0 at VIDEO_TS.IFO's own block.
// VTS_01_1.VOB lies at base + 1, right behind the IFO's single 2048-byte block, so the empty file
// takes no block of its own.
TEST(CISOVolumeFilePlacementEdgeCases, anEmptyFileTakesTheBlockOfItsOffsetAndNoSpace) {
    Held<CISOVolume> volume(isoVolumeTest::newVolume(0x01));
    {
        Held<vlmx::IDirectory> root(volume->getRootDirectory());
        Held<vlmx::IDirectory> dvd(isoVolumeTest::addDirectory(root.get(), "DVD"));
        Held<vlmx::IDirectory> videoTs(isoVolumeTest::addDirectory(dvd.get(), "VIDEO_TS"));
        isoVolumeTest::addFile(videoTs.get(), "VTS_01_1.VOB", 4096);
        isoVolumeTest::addFile(videoTs.get(), "VTS_01_0.VOB", int64_t{0});
        isoVolumeTest::addFile(videoTs.get(), "VIDEO_TS.IFO", 2048);
    }
    ASSERT_TRUE(volume->prepare(0));
    Held<vlmx::IReadStream> image(volume->createReadStream());
    std::map<std::string, DirectoryRecord> records = byName(listDirectory(image.get(), "DVD/VIDEO_TS", false));
    ASSERT_EQ(records.size(), 3u);
    const uint32_t base = records["VIDEO_TS.IFO"].location;
    EXPECT_EQ(records["VTS_01_0.VOB"].location, base);
    EXPECT_EQ(records["VTS_01_0.VOB"].length, 0u);
    EXPECT_EQ(records["VTS_01_1.VOB"].location, base + 1);
}

// An empty file owns no block, so it is recorded at block 0 in both ISO
// name spaces, with UDF as without: with UDF 2.50 the block behind the
// UDF data start is the root directory's, and a child found at its parent's
// block makes readers reject the whole tree as a loop.
TEST(CISOVolumeFilePlacementEdgeCases, anEmptyFileIsRecordedAtBlockZeroInEveryNameSpace) {
    // Every options word is 0x0A plus at most one extra bit, and SCOPED_TRACE shows which one
    // failed.
    for (const int32_t options : {0x0A, 0x0A | 0x80, 0x0A | 0x400, 0x0A | 0x800, 0x0A | 0x1000}) {
        SCOPED_TRACE(options);
        Held<CISOVolume> volume(isoVolumeTest::newVolume(options));
        {
            Held<vlmx::IDirectory> root(volume->getRootDirectory());
            isoVolumeTest::addFile(root.get(), "empty", int64_t{0});
            Held<vlmx::IDirectory> folder(isoVolumeTest::addDirectory(root.get(), "folder"));
            isoVolumeTest::addFile(folder.get(), "also empty.txt", int64_t{0});
        }
        ASSERT_TRUE(volume->prepare(0));
        Held<vlmx::IReadStream> image(volume->createReadStream());
        for (const bool joliet : {false, true}) {
            SCOPED_TRACE(joliet);
            // The ISO listing needs the upper-case "FOLDER", while the Joliet listing keeps the
            // name as given. Each root listing must hold exactly the two added entries.
            const DirectoryListing root = listDirectory(image.get(), "", joliet);
            const DirectoryListing folder = listDirectory(image.get(), joliet ? "folder" : "FOLDER", joliet);
            ASSERT_EQ(root.records.size(), 2u);
            ASSERT_EQ(folder.records.size(), 1u);
            for (const DirectoryRecord& record : {root.records[0], root.records[1], folder.records[0]}) {
                // The directory "folder" has a real extent, so only file records must be at block
                // 0 with length 0.
                if (record.flags & 2)
                    continue;
                EXPECT_EQ(record.location, 0u) << record.name;
                EXPECT_EQ(record.length, 0u) << record.name;
            }
        }
    }
}

// A file kept from an earlier session makes VIDEO_TS a directory of files
// placed one by one: the kept file is only recorded, in both prepares, and
// the DVD-Video layout (which would fail on this folder) is not asked.
TEST(CISOVolumeFilePlacementEdgeCases, aSecondPrepareLeavesKeptFilesWhereTheyLie) {
    // kKept lies below kSessionStart, so the kept file's block belongs to the earlier session. It
    // is recorded at block 300 with 8192 bytes, and listDirectory is given the session start to
    // read this session's tree.
    constexpr int32_t kSessionStart = 1000;
    constexpr int32_t kKept = 300;
    Held<CISOVolume> volume(isoVolumeTest::newVolume(0x01 | 0x4000, kSessionStart));
    {
        Held<vlmx::IDirectory> root(volume->getRootDirectory());
        Held<vlmx::IDirectory> videoTs(isoVolumeTest::addDirectory(root.get(), "VIDEO_TS"));
        CISODirectory* directory = CISODirectory::fromInterface(videoTs.get());
        Held<vlmx::IString> name(isoVolumeTest::makeName("VTS_01_1.VOB"));
        Held<vlmx::IFile> kept(directory->createFileForSession(name.get(), kKept, 8192));
        ASSERT_NE(kept.get(), nullptr);
        isoVolumeTest::addFile(videoTs.get(), "VIDEO_TS.IFO", 2048);
    }
    // A second prepare, after unprepare, must give the same layout as the first. The last result
    // stays 0 both times, so no DVD-Video failure is ever reported for this folder.
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass);
        setLastResult(0);
        ASSERT_TRUE(volume->prepare(0));
        EXPECT_EQ(getLastResult(), 0);
        Held<vlmx::IReadStream> image(volume->createReadStream());
        std::map<std::string, DirectoryRecord> records =
            byName(listDirectory(image.get(), "VIDEO_TS", false, kSessionStart));
        ASSERT_EQ(records.size(), 2u);
        EXPECT_EQ(records["VTS_01_1.VOB"].location, static_cast<uint32_t>(kKept));
        EXPECT_EQ(records["VTS_01_1.VOB"].length, 8192u);
        EXPECT_GE(records["VIDEO_TS.IFO"].location, static_cast<uint32_t>(kSessionStart));
        volume->unprepare();
    }
}

}  // namespace
