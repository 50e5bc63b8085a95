// Images built by the volume, read back by the common ISO tools: every name,
// size and byte must come back as given. And the image is streamed: reading a
// volume over a large file keeps the process's resident memory low.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>

#include "CISOVolumeTestSupport.h"
#include "isoFilesystemTestSupport.h"

using namespace isoVolumeTest;
using isoFilesystemTest::build;
using isoFilesystemTest::installed;
using isoFilesystemTest::run;
using isoFilesystemTest::Tree;
using isoToolTest::TempFolder;
namespace fsys = std::filesystem;

namespace {

// Directories are keys ending in "/" with empty content, as in tree["SUB/"] = {}. Files get the
// content contentOf makes from their path and size.
void addFileTo(Tree& tree, const std::string& path, int64_t size) { tree[path] = contentOf(path, size); }

// Names a Level 1 converter keeps as they are: the tree reads back unchanged.
Tree level1Tree() {
    // Sizes cover an empty file, exactly one 2048-byte block and 300001 bytes, which is not a
    // block multiple. SUB adds 40 files of 0, 97, …, 3783 bytes.
    Tree tree;
    std::string deep;
    // Each of D1/ to D7/ is its own key, so every level of the nesting is expected back as a
    // folder.
    for (int level = 1; level <= 7; ++level) {
        deep += "D" + std::to_string(level) + "/";
        tree[deep] = {};
    }
    addFileTo(tree, deep + "DEEP.TXT", 1234);
    tree["EMPTYDIR/"] = {};
    addFileTo(tree, "EMPTY.TXT", 0);
    addFileTo(tree, "ONE.BIN", 2048);
    addFileTo(tree, "BIG.DAT", 300001);
    tree["SUB/"] = {};
    for (int i = 0; i < 40; ++i)
        addFileTo(tree, "SUB/F" + std::to_string(i) + ".TXT", i * 97);
    return tree;
}

// Adds one name longer than the 8.3 form, for the Level 2 cases only.
Tree level2Tree() {
    Tree tree = level1Tree();
    addFileTo(tree, "A_LONGER_NAME_OF_30.TXT", 5000);
    return tree;
}

// Long, mixed-case and non-ASCII names, deep folders: the Joliet name space.
Tree jolietTree() {
    Tree tree;
    std::string deep;
    // Ten nested folders with spaces and mixed case, each listed as its own key.
    for (int level = 1; level <= 10; ++level) {
        deep += "Folder level " + std::to_string(level) + "/";
        tree[deep] = {};
    }
    addFileTo(tree, deep + "bottom file.txt", 777);
    tree["Empty folder/"] = {};
    addFileTo(tree, "empty file", 0);
    addFileTo(tree, "Ärger über Öl – naïve café.txt", 4100);
    addFileTo(tree, "日本語のファイル名.dat", 10000);
    // A 64-character name, made of 60 'n' plus ".txt".
    addFileTo(tree, std::string(60, 'n') + ".txt", 65536);
    addFileTo(tree, "Mixed Case Name.Bin", 1);
    tree["Many/"] = {};
    for (int i = 0; i < 120; ++i)
        addFileTo(tree, "Many/entry number " + std::to_string(i) + ".txt", i * 31);
    return tree;
}

// Names restricted Joliet keeps as they are.
Tree restrictedJolietTree() {
    // The same tree as jolietTree().
    Tree tree = jolietTree();
    return tree;
}

// tree is called twice, once to build the volume and once for the expected content, so it must
// return the same tree each time.
struct ReadBackCase {
    const char* name;
    int32_t options;
    Tree (*tree)();
};

class CISOVolumeReadBack : public ::testing::TestWithParam<ReadBackCase> {};

// Labels the volume "READBACK" (8 characters) and returns an empty vector when prepare fails. The
// test asserts on that. With 0x20 set, the image is cut down to its user data before tools read
// it.
std::vector<uint8_t> buildImage(const ReadBackCase& c) {
    Held<CISOVolume> volume(newVolume(c.options));
    Held<vlmx::IString> label(manager()->createString("READBACK", 8));
    volume->setLabel(label.get());
    {
        Held<vlmx::IDirectory> root(volume->getRootDirectory());
        build(root.get(), c.tree());
    }
    if (!volume->prepare(0))
        return {};
    std::vector<uint8_t> image = imageOf(volume.get());
    return (c.options & 0x20) ? userDataOfXaImage(image) : image;
}

TEST_P(CISOVolumeReadBack, toolsReadEveryNameAndByte) {
    const ReadBackCase& c = GetParam();
    if (!installed("osirrox") || !installed("xorriso"))
        GTEST_SKIP() << "osirrox/xorriso not installed";
    const Tree expected = c.tree();
    const std::vector<uint8_t> image = buildImage(c);
    ASSERT_FALSE(image.empty());
    TempFolder dir;
    const fsys::path iso = dir.path / "image.iso";
    {
        std::ofstream out(iso, std::ios::binary);
        out.write(reinterpret_cast<const char*>(image.data()), static_cast<std::streamsize>(image.size()));
    }
    const fsys::path extracted = dir.path / "out";
    // Without 0x08 there is no Joliet tree, so osirrox is told "-joliet off" and extracts from the
    // ISO tree.
    const bool joliet = (c.options & 0x08) != 0;
    const std::string output = run("osirrox -indev " + iso.string() + (joliet ? "" : " -joliet off") +
                                   " -extract / " + extracted.string());
    const Tree actual = isoFilesystemTest::readFolder(extracted);
    EXPECT_EQ(actual.size(), expected.size()) << output;
    for (const auto& [path, content] : expected) {
        const auto found = actual.find(path);
        // A missing path adds a failure and moves on, so every missing path is reported in one
        // run.
        if (found == actual.end()) {
            ADD_FAILURE() << "missing " << path;
            continue;
        }
        EXPECT_EQ(found->second.size(), content.size()) << path;
        EXPECT_TRUE(found->second == content) << "content of " << path;
    }
    // xorriso must report no FAILURE or SORRY message while it lists every file.
    const std::string listing = run("xorriso -indev " + iso.string() + " -find / -type f");
    EXPECT_EQ(listing.find("FAILURE"), std::string::npos) << listing;
    EXPECT_EQ(listing.find("SORRY"), std::string::npos) << listing;
    if (installed("isoinfo")) {
        const std::string info = run("isoinfo -l " + std::string(joliet ? "-J " : "") + "-i " + iso.string());
        EXPECT_NE(info.find("Directory listing of /"), std::string::npos) << info;
        // "rror" matches both "Error" and "error".
        EXPECT_EQ(info.find("rror"), std::string::npos) << info;
    }
    if (installed("7z")) {
        const std::string list = run("7z l " + iso.string());
        EXPECT_NE(list.find("Type = Iso"), std::string::npos) << list;
        EXPECT_EQ(list.find("ERROR"), std::string::npos) << list;
        for (const auto& [path, content] : expected) {
            // Only files are looked up in 7z's listing: keys ending in '/' are directories.
            if (path.back() != '/') {
                EXPECT_NE(list.find(path), std::string::npos) << path << " not listed by 7z";
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    OptionWords, CISOVolumeReadBack,
    ::testing::Values(ReadBackCase{"Level1", 0x01, &level1Tree}, ReadBackCase{"Level2", 0x02, &level2Tree},
                      ReadBackCase{"Romeo", 0x04, &level1Tree},
                      ReadBackCase{"Level1Joliet", 0x01 | 0x08, &jolietTree},
                      ReadBackCase{"Level2RestrictedJoliet", 0x02 | 0x08 | 0x10, &restrictedJolietTree},
                      ReadBackCase{"RomeoJoliet", 0x04 | 0x08, &jolietTree},
                      ReadBackCase{"XALevel1", 0x01 | 0x20, &level1Tree},
                      ReadBackCase{"XALevel1Joliet", 0x01 | 0x08 | 0x20, &jolietTree}),
    [](const ::testing::TestParamInfo<ReadBackCase>& info) { return std::string(info.param.name); });

// The second field of /proc/self/statm is the resident set in pages. Multiplying by the page size
// gives bytes.
int64_t residentBytes() {
    std::ifstream statm("/proc/self/statm");
    int64_t size = 0;
    int64_t resident = 0;
    statm >> size >> resident;
    return resident * ::sysconf(_SC_PAGESIZE);
}

// Reads the whole image of a volume over a sparse file just under the size
// one directory record can hold: only a read buffer's worth may stay resident.
TEST(SlowCISOVolumeStreaming, readingTheImageKeepsResidentMemoryLow) {
    // The file is made sparse by seeking to kSize - 1 and writing one byte. That gives 0xFFFFF000
    // bytes without writing them.
    TempFolder dir;
    const fsys::path big = dir.path / "sparse.bin";
    constexpr int64_t kSize = 0xFFFFF000ll;
    {
        std::ofstream out(big, std::ios::binary);
        out.seekp(kSize - 1);
        out.put('\x5A');
    }
    Held<CISOVolume> volume(newVolume(0x01 | 0x08));
    {
        Held<vlmx::IDirectory> root(volume->getRootDirectory());
        Held<vlmx::IReadStream> stream(new CFileReadStream(big.string()));
        ASSERT_EQ(stream->GetLength(), kSize);
        addFile(root.get(), "SPARSE.BIN", stream.get());
    }
    ASSERT_TRUE(volume->prepare(0));
    Held<vlmx::IReadStream> image(volume->createReadStream());
    const int64_t before = residentBytes();
    std::vector<uint8_t> buffer(1 << 20);
    int64_t total = 0;
    int64_t peak = before;
    // Reads 1 MiB at a time. (total mod 2^28) < got holds only for the read that crossed a 256 MiB
    // boundary, so resident memory is sampled about every 256 MiB, and once more after the loop.
    while (true) {
        const uint32_t got = image->Read(buffer.data(), static_cast<uint32_t>(buffer.size()));
        if (got == 0)
            break;
        total += got;
        if ((total & ((int64_t{1} << 28) - 1)) < got)
            peak = std::max(peak, residentBytes());
    }
    peak = std::max(peak, residentBytes());
    EXPECT_EQ(total, image->GetLength());
    EXPECT_GE(total, kSize);
    // Resident memory may grow by less than 64 MiB across the read, and every byte of the image
    // must have been read.
    EXPECT_LT(peak - before, int64_t{64} << 20) << "resident memory grew while reading the image";
}

}  // namespace
