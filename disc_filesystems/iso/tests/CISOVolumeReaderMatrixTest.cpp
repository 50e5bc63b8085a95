// Images of every option family read back by the common readers of Debian:
// ISO 9660 names (Level 1, Level 2, Romeo) without Joliet, with Joliet and
// with restricted Joliet, without UDF and with every UDF revision, CD-ROM XA
// and El Torito boot images with ISO names and with UDF names only. Every
// reader (isoinfo, xorriso/osirrox, 7z, udfinfo and libarchive's bsdtar)
// must list the whole tree (deep folders, long, odd and extensionless names,
// empty files beside folders, sizes around a block) and read the same bytes,
// named as its name space records names. A combination the builder cannot
// make readable is refused before anything is written. A representative
// set runs always; the other combinations are in the slow suite.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "bootEntryTestSupport.h"
#include "disc_filesystems/engine/lastResult.h"
#include "udfReaderTestSupport.h"

using namespace udfReaderTest;

namespace {

constexpr int32_t kLevel1 = 0x1;
constexpr int32_t kLevel2 = 0x2;
constexpr int32_t kRomeo = 0x4;
constexpr int32_t kJoliet = 0x8;
constexpr int32_t kRestricted = 0x10;
constexpr int32_t kXa = 0x20;
constexpr int32_t kIsoNames = kLevel1 | kLevel2 | kRomeo;
constexpr int32_t kUdfMask = 0x1F80;
constexpr const char* kLabel = "Matrix Test";

enum class Boot { kNone, kNoEmulation, kFloppy };

struct SMatrixCase {
    std::string label;
    int32_t options;
    Boot boot = Boot::kNone;
};

std::string deepFolder(int levels) {
    std::string path;
    for (int level = 1; level <= levels; ++level)
        path += "level " + std::to_string(level) + "/";
    return path;
}

Tree makeTree() {
    Tree tree;
    auto file = [&tree](const std::string& path, int64_t size) { tree[path] = isoVolumeTest::contentOf(path, size); };
    auto folders = [&tree](const std::string& path) {
        for (size_t at = path.find('/'); at != std::string::npos; at = path.find('/', at + 1))
            tree[path.substr(0, at + 1)] = {};
    };
    file("readme.txt", 100);
    file("readme", 33);
    file("Empty file.dat", 0);
    tree["empty folder/"] = {};
    file("\xC3\x9Cn\xC3\xAF" "c\xC3\xB6" "d\xC3\xA9 \xCE\x95\xCE\xBB\xCE\xBB\xCE\xB7\xCE\xBD\xCE\xB9\xCE\xBA\xCE\xAC "
         "\xE6\x97\xA5\xE6\x9C\xAC.txt",
         3000);
    file("A file name that is long enough to pass every classic limit of the name spaces.text", 5000);
    file("document one.txt", 10);
    file("document two.txt", 20);
    const std::string deep = deepFolder(9);
    folders(deep);
    file(deep + "deep file.txt", 70000);
    file(deep + "empty at the bottom", 0);
    file("level 1/sibling.bin", 2049);
    file("level 1/empty beside a folder", 0);
    file("level 1/level 2/level 3/empty.txt", 0);
    folders("sizes/");
    for (const int64_t size : {1, 2047, 2048, 2049})
        file("sizes/" + std::to_string(size) + " bytes.bin", size);
    return tree;
}

const Tree& expectedTree() {
    static const Tree tree = makeTree();
    return tree;
}

// The ISO side of a disc with UDF names only: the note for readers that
// lack UDF (the volume writes it for El Torito).
const Tree& udfOnlyIsoTree() {
    static const Tree tree = [] {
        const std::string note =
            "This disc only contains an UDF file-system. You need an operating system that supports the UDF "
            "file-system to access the files on this disc.";
        Tree out;
        out["README.TXT"] = std::vector<uint8_t>(note.begin(), note.end());
        out["README.TXT"].push_back(0);
        return out;
    }();
    return tree;
}

bool isRefused(int32_t options) { return (options & kXa) && (options & kUdfMask); }

std::vector<SMatrixCase> allCases() {
    const std::pair<const char*, int32_t> names[] = {{"level1", kLevel1}, {"level2", kLevel2}, {"romeo", kRomeo}};
    const std::pair<const char*, int32_t> joliets[] = {{"", 0}, {"_joliet", kJoliet}, {"_restricted", kJoliet | kRestricted}};
    const std::pair<const char*, int32_t> udfs[] = {{"", 0},           {"_udf102", 0x80},  {"_udf150", 0x100},
                                                    {"_udf200", 0x200}, {"_udf201", 0x400}, {"_udf250", 0x800},
                                                    {"_udf260", 0x1000}};
    std::vector<SMatrixCase> cases;
    for (const auto& name : names)
        for (const auto& joliet : joliets)
            for (const auto& udf : udfs)
                cases.push_back({std::string(name.first) + joliet.first + udf.first, name.second | joliet.second | udf.second});
    cases.push_back({"level1_joliet_xa", kLevel1 | kJoliet | kXa});
    cases.push_back({"level2_xa", kLevel2 | kXa});
    cases.push_back({"level2_joliet_xa_udf201", kLevel2 | kJoliet | kXa | 0x400});
    cases.push_back({"level1_xa_udf102", kLevel1 | kXa | 0x80});
    cases.push_back({"level2_joliet_boot", kLevel2 | kJoliet, Boot::kNoEmulation});
    cases.push_back({"level1_udf102_floppy", kLevel1 | 0x80, Boot::kFloppy});
    cases.push_back({"romeo_joliet_udf250_boot", kRomeo | kJoliet | 0x800, Boot::kNoEmulation});
    cases.push_back({"udf201_boot", 0x400, Boot::kNoEmulation});
    cases.push_back({"udf260_floppy", 0x1000, Boot::kFloppy});
    cases.push_back({"udf102_joliet_boot", 0x80 | kJoliet, Boot::kNoEmulation});
    return cases;
}

bool isCommon(const SMatrixCase& c) {
    static const std::set<std::string> common = {
        "level1",         "romeo_joliet",           "level2_joliet_udf102",    "level1_udf150",
        "romeo_udf200",   "romeo_restricted_udf201", "level2_joliet_udf250",   "level1_restricted_udf260",
        "level1_joliet_xa", "level2_joliet_xa_udf201", "level2_joliet_boot",   "udf201_boot",
        "udf260_floppy"};
    return common.count(c.label) != 0;
}

std::vector<SMatrixCase> casesWhere(bool common) {
    std::vector<SMatrixCase> out;
    for (const SMatrixCase& c : allCases()) {
        if (isCommon(c) == common)
            out.push_back(c);
    }
    return out;
}

std::string udfRevisionText(int32_t options) {
    static const std::pair<int32_t, const char*> revisions[] = {
        {0x80, "1.02"}, {0x100, "1.50"}, {0x200, "2.00"}, {0x400, "2.01"}, {0x800, "2.50"}, {0x1000, "2.60"}};
    for (const auto& [bit, text] : revisions) {
        if (options & bit)
            return text;
    }
    return "";
}

std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty())
            out.push_back(line);
    }
    return out;
}

// Whether a recorded ISO 9660 identifier (version cut off) keeps the rules
// of the name option.
bool followsIsoRules(const std::string& name, bool folder, int32_t options) {
    if (options & kLevel1) {
        static const std::regex file("[A-Z0-9_]{1,8}(\\.[A-Z0-9_]{0,3})?");
        static const std::regex directory("[A-Z0-9_]{1,8}");
        return std::regex_match(name, folder ? directory : file);
    }
    if (options & kLevel2) {
        static const std::regex any("[A-Z0-9_.]{1,31}");
        return std::regex_match(name, any) && std::count(name.begin(), name.end(), '.') <= 1;
    }
    return !name.empty() && name.size() <= 128 && std::none_of(name.begin(), name.end(), [](char c) {
               return (c >= 'a' && c <= 'z') || c == '/' || c == ';';
           });
}

// A path as bsdtar lists it, with the bytes it shows as "\\ooo" (octal) and
// "\\\\" back as they are recorded.
std::string unescapeListedPath(const std::string& listed) {
    std::string path;
    for (size_t i = 0; i < listed.size(); ++i) {
        const bool octal = listed[i] == '\\' && i + 3 < listed.size() &&
                           std::isdigit(static_cast<unsigned char>(listed[i + 1]));
        if (octal) {
            path += static_cast<char>(std::stoi(listed.substr(i + 1, 3), nullptr, 8));
            i += 3;
        } else if (listed[i] == '\\' && i + 1 < listed.size()) {
            path += listed[++i];
        } else {
            path += listed[i];
        }
    }
    return path;
}

// The boot image: its entry values and bytes.
struct SBootImage {
    int32_t mediaType;
    int32_t loadSegment;
    int32_t sectors;
    int64_t bytes;
};

SBootImage bootImageOf(Boot boot) {
    return boot == Boot::kFloppy ? SBootImage{2, 0x7C0, 1, 1474560} : SBootImage{0, 0, 4, 6000};
}

class ReaderMatrix : public testing::TestWithParam<SMatrixCase> {
protected:
    void SetUp() override {
        for (const char* tool : {"xorriso", "osirrox", "isoinfo", "7z", "udfinfo", "bsdtar"}) {
            if (!installed(tool))
                GTEST_SKIP() << tool << " is not installed";
        }
        options = GetParam().options;
        Held<CISOVolume> volume(isoVolumeTest::newVolume(options));
        Held<vlmx::IString> label(isoVolumeTest::makeName(kLabel));
        ASSERT_TRUE(volume->setLabel(label.get()));
        Held<vlmx::IDirectory> root(volume->getRootDirectory());
        BuiltFiles files = buildTree(root.get(), expectedTree());
        if (GetParam().boot != Boot::kNone) {
            const SBootImage boot = bootImageOf(GetParam().boot);
            Held<isoBootTest::CBootEntry> entry(new isoBootTest::CBootEntry(boot.mediaType, boot.loadSegment, boot.sectors));
            Held<vlmx::IReadStream> data(isoVolumeTest::memoryStream(isoVolumeTest::contentOf("boot", boot.bytes)));
            ASSERT_TRUE(volume->setBootImage(entry.get()));
            ASSERT_TRUE(volume->setBootImageStream(data.get()));
        }
        image = folder.path / "image.iso";
        setLastResult(0);
        prepared = volume->prepare(0);
        if (isRefused(options)) {
            lastResult = getLastResult();
            Held<vlmx::IReadStream> composed(volume->createReadStream());
            refusedWithoutImage = composed.get() == nullptr;
            return;
        }
        ASSERT_TRUE(prepared);
        ASSERT_TRUE(writeImage(volume.get(), image, (options & kXa) != 0));
    }

    std::string img() const { return quoted(image.string()); }
    bool hasIsoSide() const { return (options & kIsoNames) || GetParam().boot != Boot::kNone; }
    // The tree the ISO 9660 and Joliet name spaces hold.
    const Tree& isoTree() const { return (options & kIsoNames) ? expectedTree() : udfOnlyIsoTree(); }

    // Runs command with "{}" replaced by a new folder named into; answers
    // what the command extracted there.
    Tree extractWith(std::string command, const std::string& into) {
        const fsys::path target = folder.path / into;
        command.replace(command.find("{}"), 2, quoted(target.string()));
        int status = 0;
        const std::string output = run(command, &status);
        EXPECT_EQ(0, status) << command << "\n" << output;
        return readFolder(target);
    }

    // libarchive's view: the listing of "bsdtar -tvf" and each file's bytes
    // from "bsdtar -xOf". It reads Joliet names where there are any.
    Tree readWithLibarchive() {
        int status = 0;
        const std::string listing = run("bsdtar -tvf " + img(), &status, false);
        EXPECT_EQ(0, status) << run("{ bsdtar -tvf " + img() + " 2>&1 >/dev/null; }");
        // "-r--r--r--  1 0      0        2049 Jan 28 12:03 level 1/sibling.bin"
        static const std::regex entry(R"(^([d-])\S*\s+\d+\s+\S+\s+\S+\s+(\d+)\s+\S+\s+\d+\s+\S+\s(.*)$)");
        Tree read;
        for (const std::string& line : lines(listing)) {
            std::smatch m;
            if (!std::regex_match(line, m, entry)) {
                ADD_FAILURE() << "bsdtar listed " << line;
                continue;
            }
            std::string path = unescapeListedPath(m[3].str());
            if (path == ".")
                continue;
            if (m[1].str() == "d") {
                if (path.empty() || path.back() != '/')
                    path += '/';
                read[path] = {};
                continue;
            }
            int fileStatus = 0;
            const std::string bytes = run("bsdtar -xOf " + img() + " " + isoToolTest::quoted(path), &fileStatus, false);
            EXPECT_EQ(0, fileStatus) << path;
            EXPECT_EQ(std::stoull(m[2].str()), bytes.size()) << path;
            read[path] = std::vector<uint8_t>(bytes.begin(), bytes.end());
        }
        return read;
    }

    // Every expected path whose components are all at most limit UTF-16
    // units long must be there with that very name.
    void expectShortNamesKept(const Tree& read, size_t limit, const std::string& reader) const {
        for (const auto& [path, content] : isoTree()) {
            const std::vector<std::string> parts = componentsOf(path);
            if (std::any_of(parts.begin(), parts.end(), [limit](const std::string& p) { return utf16Length(p) > limit; }))
                continue;
            EXPECT_TRUE(read.count(path)) << reader << " lacks " << path;
        }
    }

    static void expectNamesWithin(const Tree& read, size_t limit, const std::string& reader) {
        for (const auto& [path, content] : read) {
            for (const std::string& part : componentsOf(path))
                EXPECT_LE(utf16Length(part), limit) << reader << ": " << path;
        }
    }

    void checkIsoNames() {
        const std::string listing = run("isoinfo -f -i " + img());
        const std::vector<std::string> listed = lines(listing);
        ASSERT_EQ(isoTree().size(), listed.size()) << listing;
        const int32_t rules = (options & kIsoNames) ? options : kLevel1;
        for (std::string path : listed) {
            // Files carry the version ";1" (Romeo names none: there every
            // identifier is held to the file rules).
            const bool isFile = path.size() > 2 && path.compare(path.size() - 2, 2, ";1") == 0;
            if (isFile)
                path.resize(path.size() - 2);
            const std::vector<std::string> parts = componentsOf(path);
            for (size_t i = 0; i < parts.size(); ++i) {
                std::string part = parts[i];
                const bool folderName = !(rules & kRomeo) && !(isFile && i + 1 == parts.size());
                if (!folderName && part.size() > 1 && part.back() == '.')
                    part.pop_back();
                EXPECT_TRUE(followsIsoRules(part, folderName, rules)) << "ISO name " << path;
            }
        }
        const Tree iso =
            extractWith("osirrox -indev " + img() + " -rockridge off -joliet off -extract / {}", "iso9660");
        EXPECT_EQ(shapeOf(isoTree()), shapeOf(iso)) << "osirrox, ISO 9660 names";
        // xorriso lists every node, the root included, as a quoted path.
        const std::vector<std::string> found =
            lines(run("xorriso -indev " + img() + " -rockridge off -joliet off -find / 2>/dev/null"));
        EXPECT_EQ(isoTree().size() + 1,
                  size_t(std::count_if(found.begin(), found.end(), [](const std::string& l) { return l[0] == '\''; })));
    }

    void checkJolietNames() {
        const Tree joliet = extractWith(
            "LC_ALL=C.UTF-8 osirrox -local_charset UTF-8 -indev " + img() + " -rockridge off -joliet on -extract / {}",
            "joliet");
        EXPECT_EQ(shapeOf(isoTree()), shapeOf(joliet)) << "osirrox, Joliet names";
        expectShortNamesKept(joliet, 64, "osirrox Joliet");
        expectNamesWithin(joliet, 64, "osirrox Joliet");
        EXPECT_EQ(isoTree().size(), lines(run("isoinfo -f -J -i " + img())).size());
    }

    void checkLibarchive() {
        const Tree read = readWithLibarchive();
        EXPECT_EQ(shapeOf(isoTree()), shapeOf(read)) << "bsdtar";
        if (options & kJoliet)
            expectShortNamesKept(read, 64, "bsdtar Joliet");
    }

    void checkUdf() {
        // 7z prefers UDF, and must show exactly the tree as given.
        EXPECT_NE(std::string::npos, run("7z l -slt " + img()).find("Type = Udf"));
        const Tree udf = extractWith("7z x -y " + img() + " -o{}", "udf7z");
        EXPECT_EQ(expectedTree(), udf) << "7z, UDF";

        int status = 0;
        const std::string info = run("udfinfo " + img(), &status);
        EXPECT_EQ(0, status) << info;
        // udfwriterev is the revision that wrote the volume.
        EXPECT_NE(std::string::npos, info.find("udfwriterev=" + udfRevisionText(options))) << info;
        EXPECT_NE(std::string::npos, info.find(std::string("label=") + kLabel)) << info;
        std::string lower = info;
        std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
        EXPECT_EQ(std::string::npos, lower.find("overlap")) << info;
        EXPECT_EQ(std::string::npos, lower.find("warning")) << info;
    }

    int32_t options = 0;
    TempFolder folder;
    fsys::path image;
    bool prepared = false;
    int32_t lastResult = 0;
    bool refusedWithoutImage = false;
};

}  // namespace

TEST_P(ReaderMatrix, everyReaderSeesTheWholeTree) {
    if (isRefused(options)) {
        EXPECT_FALSE(prepared);
        EXPECT_EQ(CISOVolume::kOptionsRefused, lastResult);
        EXPECT_TRUE(refusedWithoutImage);
        return;
    }
    if (hasIsoSide()) {
        checkIsoNames();
        checkLibarchive();
    }
    if (hasIsoSide() && (options & kJoliet))
        checkJolietNames();
    if (options & kUdfMask) {
        checkUdf();
        return;
    }
    // 7z reads Joliet when there is one, else the ISO 9660 names; it shows
    // the boot images in a folder of its own.
    Tree seven = extractWith("7z x -y " + img() + " -o{}", "iso7z");
    for (auto at = seven.begin(); at != seven.end();)
        at = at->first.rfind("[BOOT]/", 0) == 0 ? seven.erase(at) : std::next(at);
    EXPECT_EQ(shapeOf(isoTree()), shapeOf(seven)) << "7z";
    if (options & kJoliet)
        expectShortNamesKept(seven, 64, "7z Joliet");
}

INSTANTIATE_TEST_SUITE_P(Common, ReaderMatrix, testing::ValuesIn(casesWhere(true)),
                         [](const testing::TestParamInfo<SMatrixCase>& info) { return info.param.label; });
INSTANTIATE_TEST_SUITE_P(SlowMatrix, ReaderMatrix, testing::ValuesIn(casesWhere(false)),
                         [](const testing::TestParamInfo<SMatrixCase>& info) { return info.param.label; });
