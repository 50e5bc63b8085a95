// Images of every combination of ISO names, Joliet and UDF, read back by
// the common readers of Debian: each name space must show the whole tree
// (deep folders, long and non-ASCII names, an empty file and an empty
// folder) with every size and byte, named as that name space records names.
// A representative set runs always; the rarer combinations are in the slow
// suite.
#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "udfReaderTestSupport.h"

using namespace udfReaderTest;

namespace {

constexpr int32_t kLevel1 = 0x1;
constexpr int32_t kLevel2 = 0x2;
constexpr int32_t kRomeo = 0x4;
constexpr int32_t kJoliet = 0x8;
constexpr int32_t kRestricted = 0x10;
constexpr int32_t kXa = 0x20;
constexpr int32_t kUdfMask = 0x1F80;
constexpr const char* kLabel = "Matrix Test";

struct SMatrixCase {
    std::string label;
    int32_t options;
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
    file("readme.txt", 100);
    file("Empty file.dat", 0);
    tree["empty folder/"] = {};
    file("\xC3\x9Cn\xC3\xAF" "c\xC3\xB6" "d\xC3\xA9 \xCE\x95\xCE\xBB\xCE\xBB\xCE\xB7\xCE\xBD\xCE\xB9\xCE\xBA\xCE\xAC "
         "\xE6\x97\xA5\xE6\x9C\xAC.txt",
         3000);
    file("A file name that is long enough to pass every classic limit of the name spaces.text", 5000);
    file("document one.txt", 10);
    file("document two.txt", 20);
    const std::string deep = deepFolder(9);
    for (size_t at = deep.find('/'); at != std::string::npos; at = deep.find('/', at + 1))
        tree[deep.substr(0, at + 1)] = {};
    file(deep + "deep file.txt", 70000);
    file("level 1/sibling.bin", 2049);
    return tree;
}

const Tree& expectedTree() {
    static const Tree tree = makeTree();
    return tree;
}

std::vector<SMatrixCase> allCases() {
    const std::pair<const char*, int32_t> names[] = {{"level1", kLevel1}, {"level2", kLevel2}, {"romeo", kRomeo}};
    const std::pair<const char*, int32_t> joliets[] = {{"", 0}, {"_joliet", kJoliet}, {"_restricted", kJoliet | kRestricted}};
    const std::pair<const char*, int32_t> udfs[] = {
        {"", 0}, {"_udf102", 0x80}, {"_udf201", 0x400}, {"_udf250", 0x800}, {"_udf260", 0x1000}};
    std::vector<SMatrixCase> cases;
    for (const auto& name : names)
        for (const auto& joliet : joliets)
            for (const auto& udf : udfs)
                cases.push_back({std::string(name.first) + joliet.first + udf.first, name.second | joliet.second | udf.second});
    cases.push_back({"level1_joliet_xa", kLevel1 | kJoliet | kXa});
    return cases;
}

bool isCommon(const SMatrixCase& c) {
    static const std::set<std::string> common = {"level1",           "romeo_joliet",        "level2_joliet_udf102",
                                                 "romeo_restricted_udf201", "level1_joliet_udf250", "level2_udf260",
                                                 "level1_restricted_udf102", "level1_joliet_xa"};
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
    if (options & 0x80)
        return "1.02";
    if (options & 0x400)
        return "2.01";
    if (options & 0x800)
        return "2.50";
    return "2.60";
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

class ReaderMatrix : public testing::TestWithParam<SMatrixCase> {
protected:
    void SetUp() override {
        for (const char* tool : {"xorriso", "osirrox", "isoinfo", "7z", "udfinfo"}) {
            if (!installed(tool))
                GTEST_SKIP() << tool << " is not installed";
        }
        options = GetParam().options;
        Held<CISOVolume> volume(isoVolumeTest::newVolume(options));
        Held<vlmx::IString> label(isoVolumeTest::makeName(kLabel));
        ASSERT_TRUE(volume->setLabel(label.get()));
        Held<vlmx::IDirectory> root(volume->getRootDirectory());
        BuiltFiles files = buildTree(root.get(), expectedTree());
        ASSERT_TRUE(volume->prepare(0));
        image = folder.path / "image.iso";
        ASSERT_TRUE(writeImage(volume.get(), image, (options & kXa) != 0));
    }

    std::string img() const { return quoted(image.string()); }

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

    // Every expected path whose components are all at most limit UTF-16
    // units long must be there with that very name.
    static void expectShortNamesKept(const Tree& read, size_t limit, const std::string& reader) {
        for (const auto& [path, content] : expectedTree()) {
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

    int32_t options = 0;
    TempFolder folder;
    fsys::path image;
};

}  // namespace

TEST_P(ReaderMatrix, everyReaderSeesTheWholeTree) {
    const std::string expectedShape = shapeOf(expectedTree());

    // ISO 9660 names: listed by isoinfo, extracted by osirrox.
    {
        const std::string listing = run("isoinfo -f -i " + img());
        const std::vector<std::string> listed = lines(listing);
        ASSERT_EQ(expectedTree().size(), listed.size()) << listing;
        for (std::string path : listed) {
            // Files carry the version ";1" (Romeo names none: there every
            // identifier is held to the file rules).
            const bool isFile = path.size() > 2 && path.compare(path.size() - 2, 2, ";1") == 0;
            if (isFile)
                path.resize(path.size() - 2);
            const std::vector<std::string> parts = componentsOf(path);
            for (size_t i = 0; i < parts.size(); ++i) {
                std::string part = parts[i];
                const bool folderName = !(options & kRomeo) && !(isFile && i + 1 == parts.size());
                if (!folderName && part.size() > 1 && part.back() == '.')
                    part.pop_back();
                EXPECT_TRUE(followsIsoRules(part, folderName, options)) << "ISO name " << path;
            }
        }
        const Tree iso =
            extractWith("osirrox -indev " + img() + " -rockridge off -joliet off -extract / {}", "iso9660");
        EXPECT_EQ(expectedShape, shapeOf(iso)) << "osirrox, ISO 9660 names";
        // xorriso lists every node, the root included, as a quoted path.
        const std::vector<std::string> found =
            lines(run("xorriso -indev " + img() + " -rockridge off -joliet off -find / 2>/dev/null"));
        EXPECT_EQ(expectedTree().size() + 1,
                  size_t(std::count_if(found.begin(), found.end(), [](const std::string& l) { return l[0] == '\''; })));
    }

    // Joliet names: extracted by osirrox with Joliet, listed by isoinfo -J.
    if (options & kJoliet) {
        const Tree joliet = extractWith(
            "LC_ALL=C.UTF-8 osirrox -local_charset UTF-8 -indev " + img() + " -rockridge off -joliet on -extract / {}",
            "joliet");
        EXPECT_EQ(expectedShape, shapeOf(joliet)) << "osirrox, Joliet names";
        expectShortNamesKept(joliet, 64, "osirrox Joliet");
        expectNamesWithin(joliet, 64, "osirrox Joliet");
        EXPECT_EQ(expectedTree().size(), lines(run("isoinfo -f -J -i " + img())).size());
    }

    if (options & kUdfMask) {
        // UDF: 7z prefers it, and must show exactly the tree as given.
        EXPECT_NE(std::string::npos, run("7z l -slt " + img()).find("Type = Udf"));
        const Tree udf = extractWith("7z x -y " + img() + " -o{}", "udf7z");
        EXPECT_EQ(expectedTree(), udf) << "7z, UDF";

        int status = 0;
        const std::string info = run("udfinfo " + img(), &status);
        EXPECT_EQ(0, status) << info;
        // udfrev is the revision needed to read: 2.50 for a 2.60 volume.
        EXPECT_NE(std::string::npos, info.find("udfwriterev=" + udfRevisionText(options))) << info;
        EXPECT_NE(std::string::npos, info.find(std::string("label=") + kLabel)) << info;
    } else {
        // 7z reads Joliet when there is one, else the ISO 9660 names.
        const Tree seven = extractWith("7z x -y " + img() + " -o{}", "iso7z");
        EXPECT_EQ(expectedShape, shapeOf(seven)) << "7z";
        if (options & kJoliet)
            expectShortNamesKept(seven, 64, "7z Joliet");
    }
}

INSTANTIATE_TEST_SUITE_P(Common, ReaderMatrix, testing::ValuesIn(casesWhere(true)),
                         [](const testing::TestParamInfo<SMatrixCase>& info) { return info.param.label; });
INSTANTIATE_TEST_SUITE_P(SlowMatrix, ReaderMatrix, testing::ValuesIn(casesWhere(false)),
                         [](const testing::TestParamInfo<SMatrixCase>& info) { return info.param.label; });
