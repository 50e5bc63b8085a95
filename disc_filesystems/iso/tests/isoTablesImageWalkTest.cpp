// Lays out a tree of a few hundred entries with deep folders in a primary
// (ISO 9660 Level 1) and a Joliet name space with the real converters, then
// reads the image back as a reader would and checks what ECMA-119 demands of
// directory records and path tables.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <tuple>

#include "disc_filesystems/iso/CISOJolietDirectoryHierachy.h"
#include "disc_filesystems/iso/CISOJolietNameConverterFactory.h"
#include "disc_filesystems/iso/CISOLevel1NameConverterFactory.h"
#include "isoTablesTestSupport.h"

using namespace isoTablesTest;

namespace {

// Builds a tree of a few hundred files and deeply nested folders, lays it out with Level 1 and
// Joliet hierarchies, and reads the bytes back without the writer's help. walkHierarchy starts at
// a volume descriptor's root record and visits directories breadth first, checking each record and
// collecting directories and files. checkPathTables then compares both copies of the path table
// with that walk. The first test also matches file extents across the two name spaces and checks
// file contents against what TreeBuilder recorded. The second test gives the same image to isoinfo
// and xorriso, is skipped when they are absent, and compares what they return with the recorded
// tree.
struct WalkedDirectory {
    // Raw identifier bytes; the root is given the single byte 0, which is also its "." record's
    // identifier.
    std::vector<uint8_t> identifier;
    uint32_t location;
    uint32_t size;
    uint32_t parentNumber;  // 1-based, the root its own parent
    // Depth from the root (root 0), used to check that path table entries come level by level.
    int level;
};

struct WalkedFile {
    std::vector<uint8_t> identifier;
    uint32_t location;
    uint32_t size;
};

struct Walk {
    std::vector<WalkedDirectory> directories;  // in path table order
    std::vector<WalkedFile> files;
};

// One path table entry as read; parent is the 1-based number of the parent's entry.
struct PathRecord {
    std::vector<uint8_t> identifier;
    uint32_t location;
    uint32_t parent;
};

// Splits "FILE.TXT;1" into "FILE", "TXT" and 1; with no ';' the version is 0, with no '.' the
// extension is empty, and only the first '.' splits. std::stoi throws if ';' is not followed by
// digits.
std::tuple<std::string, std::string, int> splitIdentifier(const std::vector<uint8_t>& identifier) {
    const std::string text = isoTablesTest::text(identifier);
    const size_t semicolon = text.find(';');
    const std::string name = text.substr(0, semicolon);
    const int version = semicolon == std::string::npos ? 0 : std::stoi(text.substr(semicolon + 1));
    const size_t dot = name.find('.');
    if (dot == std::string::npos)
        return {name, "", version};
    return {name.substr(0, dot), name.substr(dot + 1), version};
}

// ECMA-119 9.3: base, then extension (shorter first on a common prefix),
// then version descending; Joliet identifiers by their UCS-2 code units.
bool inRecordOrder(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b, bool joliet) {
    // Big-endian byte order compares the same as comparing UCS-2 code units one by one, and a
    // shorter name that is a prefix of another comes first.
    if (joliet)
        return a < b;
    const auto [baseA, extA, versionA] = splitIdentifier(a);
    const auto [baseB, extB, versionB] = splitIdentifier(b);
    if (baseA != baseB)
        return baseA < baseB;
    if (extA != extB)
        return extA < extB;
    // Equal base and extension with versions 2 and 1 puts 2 first.
    return versionA > versionB;
}

// The directories vector doubles as the queue: index walks it while children are appended. Records
// are sorted within each directory, so this gives path table order. A directory with fewer than
// two records ends the walk early and returns what was collected so far.
Walk walkHierarchy(const std::vector<uint8_t>& image, const uint8_t* descriptor, bool joliet) {
    Walk walk;
    // Offset 156 is the root directory record inside the descriptor; its location (+2/+6) and data
    // length (+10/+14) are stored in both byte orders.
    const uint8_t* root = descriptor + 156;
    EXPECT_EQ(le32(root + 2), be32(root + 6));
    EXPECT_EQ(le32(root + 10), be32(root + 14));
    // The root is its own parent (number 1) at level 0.
    walk.directories.push_back({{0}, le32(root + 2), le32(root + 10), 1, 0});
    std::set<uint32_t> visited;
    for (size_t index = 0; index < walk.directories.size(); ++index) {
        // Taken by value because push_back below may reallocate the vector and leave a reference
        // dangling.
        const WalkedDirectory directory = walk.directories[index];
        // A repeated location means two directories share one extent; this would also catch a loop
        // in the tree.
        EXPECT_TRUE(visited.insert(directory.location).second) << "two directories share an extent";
        EXPECT_EQ(directory.size % 2048, 0u);
        // extentData returns empty when the extent runs past the image, and the size check below
        // then reports it.
        const std::vector<uint8_t> extent = extentData(image, directory.location, directory.size, false);
        EXPECT_EQ(extent.size(), directory.size);
        const std::vector<ReadRecord> records = readRecords(extent);
        EXPECT_GE(records.size(), 2u);
        if (records.size() < 2)
            return walk;
        // parentNumber is 1-based, so the root's own number 1 selects entry 0.
        const WalkedDirectory& parent = walk.directories[directory.parentNumber - 1];
        // Record 0 is "." (byte 0) for the directory itself, and record 1 is ".." (byte 1) for its
        // parent.
        EXPECT_EQ(records[0].identifier, std::vector<uint8_t>{0});
        EXPECT_EQ(records[0].location, directory.location);
        EXPECT_EQ(records[0].dataLength, directory.size);
        EXPECT_EQ(records[1].identifier, std::vector<uint8_t>{1});
        EXPECT_EQ(records[1].location, parent.location);
        EXPECT_EQ(records[1].dataLength, parent.size);
        for (size_t i = 0; i < records.size(); ++i) {
            const ReadRecord& record = records[i];
            for (const std::string& fault : record.faults)
                ADD_FAILURE() << "directory " << directory.location << " record " << i << ": " << fault;
            // The two dot records are never sorted or descended into.
            if (i < 2)
                continue;
            // Order is compared only between neighbouring named records, so the first named record
            // (index 2) has nothing before it to check.
            if (i > 2) {
                EXPECT_TRUE(inRecordOrder(records[i - 1].identifier, record.identifier, joliet))
                    << text(records[i - 1].identifier) << " before " << text(record.identifier);
            }
            if (joliet) {
                // UCS-2 uses two bytes per character, so an odd length would split a character.
                EXPECT_EQ(record.identifier.size() % 2, 0u);
            } else {
                // Level 1 identifiers may hold only d-characters plus the '.' and ';' separators.
                for (uint8_t c : record.identifier) {
                    const bool dCharacter = (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
                                            c == '.' || c == ';';
                    EXPECT_TRUE(dCharacter) << "'" << text(record.identifier) << "'";
                }
            }
            // Flag bit 0x02 marks a directory. Its parent number is this directory's 1-based
            // position, index + 1.
            if (record.flags & 0x02) {
                walk.directories.push_back({record.identifier, record.location, record.dataLength,
                                            static_cast<uint32_t>(index + 1), directory.level + 1});
            } else {
                walk.files.push_back({record.identifier, record.location, record.dataLength});
            }
        }
    }
    return walk;
}

// Reads one copy of the path table, rounded up to whole sectors so the tail can be checked for
// zeros; length 3000 reads 4096 bytes. typeL selects the little-endian L table rather than the
// big-endian M table.
std::vector<PathRecord> readPathTable(const std::vector<uint8_t>& image, uint32_t location, uint32_t length,
                                      bool typeL) {
    const std::vector<uint8_t> table = extentData(image, location, (length + 2047) / 2048 * 2048, false);
    std::vector<PathRecord> records;
    uint32_t offset = 0;
    while (offset < length) {
        const uint8_t* r = table.data() + offset;
        const uint8_t nameLength = r[0];
        // Byte 0 is the identifier length and byte 1 the extended attribute length, expected 0.
        // The location is at +2, the parent number at +6 and the identifier from +8.
        EXPECT_GT(nameLength, 0);
        EXPECT_EQ(r[1], 0);
        // A zero length would never advance offset, so the loop stops after reporting it.
        if (nameLength == 0)
            break;
        records.push_back({std::vector<uint8_t>(r + 8, r + 8 + nameLength), typeL ? le32(r + 2) : be32(r + 2),
                           typeL ? le16(r + 6) : be16(r + 6)});
        if (nameLength % 2) {
            EXPECT_EQ(r[8 + nameLength], 0) << "padding byte";
        }
        // An identifier of 5 bytes takes 8 + 5 + 1 pad = 14 bytes.
        offset += 8 + nameLength + nameLength % 2;
    }
    // Landing exactly on length shows that the recorded table size matches the entries.
    EXPECT_EQ(offset, length);
    for (uint32_t i = length; i < table.size(); ++i)
        EXPECT_EQ(table[i], 0);
    return records;
}

// Offsets 132/136 hold the table size in both byte orders, 140 the L table and 148 the M table.
// 144 and 152 are the optional copies, expected absent (0).
void checkPathTables(const std::vector<uint8_t>& image, const uint8_t* descriptor, const Walk& walk, bool joliet) {
    const uint32_t length = le32(descriptor + 132);
    EXPECT_EQ(be32(descriptor + 136), length);
    const std::vector<PathRecord> l = readPathTable(image, le32(descriptor + 140), length, true);
    const std::vector<PathRecord> m = readPathTable(image, be32(descriptor + 148), length, false);
    EXPECT_EQ(le32(descriptor + 144), 0u);
    EXPECT_EQ(be32(descriptor + 152), 0u);
    // ASSERT, because the indexed loop below reads walk.directories at every index of l.
    ASSERT_EQ(l.size(), walk.directories.size());
    ASSERT_EQ(m.size(), walk.directories.size());
    for (size_t i = 0; i < l.size(); ++i) {
        EXPECT_EQ(l[i].identifier, m[i].identifier) << i;
        EXPECT_EQ(l[i].location, m[i].location) << i;
        EXPECT_EQ(l[i].parent, m[i].parent) << i;
        // The walk visits children in record order, breadth first: the
        // order of level, then parent number, then identifier.
        EXPECT_EQ(l[i].identifier, walk.directories[i].identifier) << i;
        EXPECT_EQ(l[i].location, walk.directories[i].location) << i;
        EXPECT_EQ(l[i].parent, walk.directories[i].parentNumber) << i;
        if (i > 1) {
            const WalkedDirectory& before = walk.directories[i - 1];
            const WalkedDirectory& now = walk.directories[i];
            // Levels never go down along the table; within a level, parent numbers never go down,
            // and siblings keep record order.
            EXPECT_LE(before.level, now.level);
            if (before.level == now.level) {
                EXPECT_LE(l[i - 1].parent, l[i].parent);
                if (l[i - 1].parent == l[i].parent) {
                    EXPECT_TRUE(inRecordOrder(l[i - 1].identifier, l[i].identifier, joliet)) << i;
                }
            }
        }
        // A parent's entry never comes after its child, since entry i has number i + 1.
        EXPECT_LE(l[i].parent, i + 1);
    }
}

// The tree: colliding long names in both creation orders, a chain of twelve
// nested folders, a folder of 160 files that spans several sectors.
struct TreeBuilder {
    // Keyed by name plus ";1", e.g. "readme;1". The 60 cover.png files share one key, which works
    // because content depends only on name length and size.
    std::map<std::string, std::string> contentByJolietName;
    // Keyed by full path such as "/Wide Folder/Album 3/cover.png"; the root has no entry, so
    // pathOf[root] yields "".
    std::map<std::string, std::string> contentByPath;
    std::map<const CISODirectory*, std::string> pathOf;
    // Files and directories created, not counting the root.
    int entries = 0;

    // addFile fills byte i with (name length + i) & 0xFF, and content is rebuilt the same way so
    // the two match.
    void file(CISODirectory* parent, const std::string& name, int64_t size) {
        addFile(parent, name, size);
        std::string content;
        for (int64_t i = 0; i < size; ++i)
            content += static_cast<char>((name.size() + i) & 0xFF);
        // Joliet file names end in ";1", without a "." for a name without one.
        contentByJolietName[name + ";1"] = content;
        contentByPath[pathOf[parent] + "/" + name] = content;
        ++entries;
    }
    CISODirectory* directory(CISODirectory* parent, const std::string& name) {
        ++entries;
        CISODirectory* made = addDirectory(parent, name);
        pathOf[made] = pathOf[parent] + "/" + name;
        return made;
    }

    // 3 root files, 2 long directories plus one file, 12 chain levels of 1 directory and 3 files,
    // and the wide folder with 160 files and 60 albums of one file each: 6 + 48 + 1 + 160 + 120 =
    // 335 entries.
    void build(CISODirectory* root) {
        // B is created before A, so the sorted record order cannot come from creation order.
        file(root, "Long File Name B.txt", 3000);
        file(root, "Long File Name A.txt", 10);
        file(root, "readme", 0);
        directory(root, "Long Directory B");
        CISODirectory* firstLong = directory(root, "Long Directory A");
        file(firstLong, "inside.bin", 4096);
        CISODirectory* chain = root;
        for (int level = 0; level < 12; ++level) {
            chain = directory(chain, "level" + std::to_string(level));
            for (int i = 0; i < 3; ++i)
                file(chain, "f" + std::to_string(level) + "_" + std::to_string(i) + ".dat", 100 + level);
        }
        CISODirectory* wide = directory(root, "Wide Folder");
        // Created from 159 down to 0, again against sort order, with sizes of 1 to 5 bytes.
        for (int i = 159; i >= 0; --i)
            file(wide, "Holiday Photo " + std::to_string(i) + ".jpeg", 1 + i % 5);
        for (int i = 0; i < 60; ++i) {
            CISODirectory* sub = directory(wide, "Album " + std::to_string(i));
            file(sub, "cover.png", 7);
        }
    }
};

TEST(IsoTablesImageWalkTest, PrimaryAndJolietRecordsAndPathTablesFollowEcma119) {
    CTestLayoutVolume volume(IISOVolumeServices::kLevel1 | IISOVolumeServices::kJoliet);
    volume.setLabel("Walk Test");
    TreeBuilder tree;
    tree.build(volume.root());
    // The tree above gives 335.
    ASSERT_GE(tree.entries, 300);

    auto* level1 = new CISOLevel1NameConverterFactory(engineManager());

    ReleaseOnExit releaseLevel1{level1};
    auto* jolietFactory = new CISOJolietNameConverterFactory(engineManager());
    ReleaseOnExit releaseJoliet{jolietFactory};
    // Type 1 is the primary descriptor and type 2 the supplementary (Joliet) one. The hierarchies
    // fill in the rest, and the test then expects the same bytes at sectors 16 and 17.
    uint8_t primaryDescriptor[2048] = {1, 'C', 'D', '0', '0', '1', 1};
    uint8_t jolietDescriptor[2048] = {2, 'C', 'D', '0', '0', '1', 1};
    {
        // Both hierarchies are destroyed at the end of this block, before the factories they were
        // given are released.
        CISODirectoryHierachy primary(&volume, 0, 0, level1, primaryDescriptor);
        CISOJolietDirectoryHierachy joliet(&volume, 1, 0, jolietFactory, jolietDescriptor);
        const std::vector<uint8_t> image = layOutImage(volume, {&primary, &joliet});
        ASSERT_FALSE(image.empty());
        ASSERT_EQ(image.size() % 2048, 0u);
        // Offset 80 holds the volume space size in blocks.
        EXPECT_EQ(le32(primaryDescriptor + 80), image.size() / 2048);
        EXPECT_EQ(std::memcmp(sectorData(image, 16, false), primaryDescriptor, 2048), 0);
        EXPECT_EQ(std::memcmp(sectorData(image, 17, false), jolietDescriptor, 2048), 0);

        const Walk primaryWalk = walkHierarchy(image, primaryDescriptor, false);
        const Walk jolietWalk = walkHierarchy(image, jolietDescriptor, true);
        const size_t directoryCount = volume.directories().size();
        EXPECT_EQ(primaryWalk.directories.size(), directoryCount);
        EXPECT_EQ(jolietWalk.directories.size(), directoryCount);
        // + 1 because the walk includes the root, which entries does not count.
        EXPECT_EQ(primaryWalk.directories.size() + primaryWalk.files.size(), static_cast<size_t>(tree.entries) + 1);
        checkPathTables(image, primaryDescriptor, primaryWalk, false);
        checkPathTables(image, jolietDescriptor, jolietWalk, true);

        // Both name spaces name the same file extents; Joliet keeps the
        // names, so the content behind each can be checked.
        std::multiset<std::pair<uint32_t, uint32_t>> primaryExtents, jolietExtents;
        for (const WalkedFile& file : primaryWalk.files)
            primaryExtents.insert({file.location, file.size});
        for (const WalkedFile& file : jolietWalk.files) {
            jolietExtents.insert({file.location, file.size});
            // The Joliet identifier, narrowed to 8-bit text with its ";1", is the key to the
            // expected content.
            const auto expected = tree.contentByJolietName.find(narrowUcs2(file.identifier));
            ASSERT_NE(expected, tree.contentByJolietName.end()) << narrowUcs2(file.identifier);
            EXPECT_EQ(file.size, expected->second.size());
            if (file.size > 0) {
                EXPECT_EQ(text(extentData(image, file.location, file.size, false)), expected->second);
            }
        }
        // Multisets keep equal (location, size) pairs apart, so each file counts once on each
        // side.
        EXPECT_EQ(primaryExtents, jolietExtents);

        // Identifiers are unique within each directory of the primary name
        // space, also where long names fold to the same 8.3 name.
        std::set<std::vector<uint8_t>> rootNames;
        // The root's own records are read again; "." and ".." are bytes 0 and 1, which cannot
        // clash with d-character names.
        const std::vector<uint8_t> rootExtent =
            extentData(image, primaryWalk.directories[0].location, primaryWalk.directories[0].size, false);
        for (const ReadRecord& record : readRecords(rootExtent))
            EXPECT_TRUE(rootNames.insert(record.identifier).second) << text(record.identifier);
    }
}

// Returns the command's standard output. status receives pclose's result, which is 0 for a zero
// exit, or -1 when popen fails.
std::string runCommand(const std::string& command, int& status) {
    std::string output;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) {
        status = -1;
        return output;
    }
    char buffer[4096];
    size_t read = 0;
    while ((read = fread(buffer, 1, sizeof buffer, pipe)) > 0)
        output.append(buffer, read);
    status = pclose(pipe);
    return output;
}

// Reads the whole file as bytes into a string.
std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

// The same image read by independent readers: isoinfo lists both name
// spaces, xorriso extracts the Joliet tree, which must give back every file.
TEST(IsoTablesImageWalkTest, IndependentReadersGiveBackTheTree) {
    // command -v succeeds only when the tool is found on the PATH, so the test needs both tools.
    if (std::system("command -v xorriso >/dev/null 2>&1 && command -v isoinfo >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "xorriso or isoinfo is not installed";
    CTestLayoutVolume volume(IISOVolumeServices::kLevel1 | IISOVolumeServices::kJoliet);
    volume.setLabel("Oracle");
    TreeBuilder tree;
    tree.build(volume.root());
    auto* level1 = new CISOLevel1NameConverterFactory(engineManager());
    ReleaseOnExit releaseLevel1{level1};
    auto* jolietFactory = new CISOJolietNameConverterFactory(engineManager());
    ReleaseOnExit releaseJoliet{jolietFactory};
    uint8_t primaryDescriptor[2048] = {1, 'C', 'D', '0', '0', '1', 1};
    uint8_t jolietDescriptor[2048] = {2, 'C', 'D', '0', '0', '1', 1};
    // The volume's fields: set size, sequence number, block size, version.
    for (uint8_t* d : {primaryDescriptor, jolietDescriptor}) {
        d[120] = d[123] = d[124] = d[127] = 1;
        // Bytes 129 and 130 set the block size to 0x0800 = 2048, little-endian at 128–129 and
        // big-endian at 130–131.
        d[129] = d[130] = 8;
        d[881] = 1;
    }
    CISODirectoryHierachy primary(&volume, 0, 0, level1, primaryDescriptor);
    CISOJolietDirectoryHierachy joliet(&volume, 1, 0, jolietFactory, jolietDescriptor);
    const std::vector<uint8_t> image = layOutImage(volume, {&primary, &joliet});
    ASSERT_FALSE(image.empty());

    // mkdtemp replaces the XXXXXX in place, so folderTemplate then names the created folder.
    char folderTemplate[] = "/tmp/isoTablesOracleXXXXXX";
    ASSERT_NE(mkdtemp(folderTemplate), nullptr);
    const std::filesystem::path folder(folderTemplate);
    const std::filesystem::path imagePath = folder / "image.iso";
    // The temporary stream is flushed and closed at the end of the statement, so the rename
    // exposes image.iso only once it is complete.
    std::ofstream(folder / "image.iso.part", std::ios::binary)
        .write(reinterpret_cast<const char*>(image.data()), static_cast<std::streamsize>(image.size()));
    std::filesystem::rename(folder / "image.iso.part", imagePath);

    int status = 0;
    const std::string description = runCommand("isoinfo -d -i " + imagePath.string() + " 2>&1", status);
    EXPECT_EQ(status, 0) << description;
    // The label is expected in upper case, the form the Level 1 descriptor stores.
    EXPECT_NE(description.find("Volume id: ORACLE"), std::string::npos) << description;
    EXPECT_NE(description.find("Joliet with UCS level 3 found"), std::string::npos) << description;
    EXPECT_NE(description.find("Volume size is: " + std::to_string(image.size() / 2048)), std::string::npos)
        << description;
    // "-l" lists the primary tree and "-J -l" the Joliet tree. Each file line carries ";1", so
    // counting it should give 260 files: 335 entries less 75 directories.
    for (const char* options : {"-l", "-J -l"}) {
        const std::string listing = runCommand(std::string("isoinfo ") + options + " -i " + imagePath.string() + " 2>&1",
                                               status);
        EXPECT_EQ(status, 0) << listing;
        size_t files = 0;
        for (size_t at = listing.find(";1"); at != std::string::npos; at = listing.find(";1", at + 1))
            ++files;
        EXPECT_EQ(files, tree.contentByPath.size()) << options;
    }

    const std::filesystem::path extracted = folder / "tree";
    // -osirrox on allows copying out of the image, and -joliet on reads the Joliet tree, so
    // extracted paths keep the long names.
    const std::string extraction = runCommand("xorriso -abort_on NEVER -return_with SORRY 32 -osirrox on -joliet on "
                                              "-indev " + imagePath.string() + " -extract / " + extracted.string() +
                                                  " 2>&1",
                                              status);
    EXPECT_EQ(status, 0) << extraction;
    size_t files = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(extracted)) {
        if (!entry.is_regular_file())
            continue;
        ++files;
        // A leading '/' makes the path match the keys of contentByPath.
        const std::string path = "/" + std::filesystem::relative(entry.path(), extracted).string();
        const auto expected = tree.contentByPath.find(path);
        ASSERT_NE(expected, tree.contentByPath.end()) << path;
        EXPECT_EQ(readFile(entry.path()), expected->second) << path;
    }
    EXPECT_EQ(files, tree.contentByPath.size());
    // Owner rights are added back before deleting, in case the extracted files or folders came out
    // read-only.
    std::filesystem::permissions(folder, std::filesystem::perms::owner_all, std::filesystem::perm_options::add);
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
        std::filesystem::permissions(entry.path(), std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add);
    std::filesystem::remove_all(folder);
}

}  // namespace
