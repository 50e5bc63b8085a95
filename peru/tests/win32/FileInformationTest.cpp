/*
 * Tests how CFileInformation reads a file's eight version texts, its fixed file version, its size
 * and its write time. Test helpers build PE images in memory around a version resource. One table
 * of cases changes one part of the resource or image at a time: the translation list, the table
 * key, the fixed-info signature, truncation or an out-of-range offset. Each case gives the texts
 * and version text it expects. A second table calls queryVersionValue directly with sub-block
 * paths. Other tests cover a missing file, a non-PE executable, and getting the same answers
 * through CFileSystem and the global ISystem.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "peru/CFileNotFoundError.h"
#include "peru/cast.h"
#include "peru/ISystem.h"
#include "peru/createObject.h"
#include "peru/getGlobalObject.h"
#include "peru/win32/CFileInformation.h"
#include "peru/win32/CFileSystem.h"
#include "peru/win32/versionResource.h"
#include "sysRootTestSupport.h"
#include "versionResourceTestSupport.h"

using namespace peru;
using namespace peru::win32;
using namespace peru::test;
using namespace std::string_literals;

namespace {

// The order here matches the getter order in textsOf and the expected strings in EXPECTED_ALL, one
// to one.
const VersionTexts ALL_TEXTS = {
    {u"CompanyName", u"Cedar Works"},       {u"LegalCopyright", u"(c) 2024"},  {u"LegalTrademarks", u"Cedar\u00AE"},
    {u"OriginalFilename", u"burner.exe"},   {u"ProductName", u"Disc Suite"},   {u"ProductVersion", u"7.1"},
    {u"FileDescription", u"Burning engine"}, {u"InternalName", u"burner"},
};

// Builds the text list with one key left out, so a case can lack exactly one text while the other
// seven keep their order.
VersionTexts without(const char16_t *key) {
    VersionTexts texts;
    for (const auto &entry : ALL_TEXTS)
        if (entry.first != key) texts.push_back(entry);
    return texts;
}

const std::vector<std::string> EXPECTED_ALL = {"Cedar Works", "(c) 2024",   "Cedar\u00AE",     "burner.exe",
                                               "Disc Suite",  "7.1",        "Burning engine", "burner"};
// Eight empty strings: what every text getter answers when no string table is read.
const std::vector<std::string> NO_TEXTS(8, "");

// Reads the texts in the same order as ALL_TEXTS, so a single vector comparison checks all eight
// at once.
std::vector<std::string> textsOf(const IFileInformation &info) {
    return {utf8Of(info.getCompanyName()),      utf8Of(info.getLegalCopyright()), utf8Of(info.getLegalTrademarks()),
            utf8Of(info.getOriginalFilename()), utf8Of(info.getProductName()),    utf8Of(info.getProductVersion()),
            utf8Of(info.getFileDescription()),  utf8Of(info.getInternalName())};
}

// If size is past the end, substr returns the whole string unchanged.
std::string truncated(std::string bytes, size_t size) { return bytes.substr(0, size); }

// The resource's data entry pointed 64 KiB past the section's end.
std::string withDataOutsideImage(std::string image) {
    // The case expects no texts and no version, so the reader must refuse this entry rather than
    // read past the file.
    putU32(image, 0x200 + 0x48, 0x1000 + 0x10000);
    return image;
}

// The string table's length claims more bytes than its parent holds.
std::string withOverlongTable(std::string resource) {
    // In a version block, the 16-bit length, the 16-bit value length and the 16-bit type come just
    // before the UTF-16 key. So the length field starts 6 bytes before the key that find located.
    const size_t table = resource.find(utf16Bytes(u"040904b0"));
    putU16(resource, table - 6, 0xFFF0);
    return resource;
}

const uint32_t VERSION_MS = (1u << 16) | 2u, VERSION_LS = (3u << 16) | 4u;
// The low half is language 0x0409 and the high half is code page 0x04B0; written as a table key,
// that is "040904b0".
const uint32_t US_UNICODE = 0x04B00409;

struct FileCase {
    const char *name;
    std::string bytes;
    std::vector<std::string> texts;
    // A null version means hasFileVersion must answer false and getFileVersion must be null.
    const char *version; // null: no fixed file version
};

std::vector<FileCase> fileCases() {
    const std::string full = versionResource(fixedFileInfo(VERSION_MS, VERSION_LS), {US_UNICODE}, u"040904b0", ALL_TEXTS);
    std::vector<std::string> noTrademarks = EXPECTED_ALL;
    noTrademarks[2] = "";
    // The expectations in these cases show several rules. The table key is matched whatever its
    // case. Only the first translation chooses the table. With no translation list, no texts are
    // read. 52 bytes with a wrong signature remove both the version and the texts. An overlong
    // string table loses the texts but keeps the fixed version.
    return {
        {"TextFile", "just some text\n", NO_TEXTS, nullptr},
        {"UsEnglishUnicodeTable", peImage(full), EXPECTED_ALL, "1.2.3.4"},
        {"Pe32Plus", peImage(full, true), EXPECTED_ALL, "1.2.3.4"},
        {"TableKeyInUpperCase",
         peImage(versionResource(fixedFileInfo(VERSION_MS, VERSION_LS), {US_UNICODE}, u"040904B0", ALL_TEXTS)),
         EXPECTED_ALL, "1.2.3.4"},
        {"MissingTrademarks",
         peImage(versionResource(fixedFileInfo(VERSION_MS, VERSION_LS), {US_UNICODE}, u"040904b0",
                                 without(u"LegalTrademarks"))),
         noTrademarks, "1.2.3.4"},
        // Only the first translation names the table that is read.
        {"FirstTranslationOnly",
         peImage(versionResource(fixedFileInfo(VERSION_MS, VERSION_LS), {0x04E40407, US_UNICODE}, u"040904b0",
                                 ALL_TEXTS)),
         NO_TEXTS, "1.2.3.4"},
        {"GermanTable",
         peImage(versionResource(fixedFileInfo(VERSION_MS, VERSION_LS), {0x04E40407}, u"040704e4", ALL_TEXTS)),
         EXPECTED_ALL, "1.2.3.4"},
        {"NoTranslationTable",
         peImage(versionResource(fixedFileInfo(VERSION_MS, VERSION_LS), {}, u"040904b0", ALL_TEXTS)), NO_TEXTS,
         "1.2.3.4"},
        {"HighWordsOfVersion",
         peImage(versionResource(fixedFileInfo(0xFFFF0010, 0x00200030), {US_UNICODE}, u"040904b0", ALL_TEXTS)),
         EXPECTED_ALL, "65535.16.32.48"},
        {"BadFixedInfoSignature",
         peImage(versionResource(std::string(52, '\x11'), {US_UNICODE}, u"040904b0", ALL_TEXTS)), NO_TEXTS,
         nullptr},
        {"TruncatedImage", truncated(peImage(full), 0x260), NO_TEXTS, nullptr},
        {"DataOutsideImage", withDataOutsideImage(peImage(full)), NO_TEXTS, nullptr},
        {"OverlongStringTable",
         peImage(withOverlongTable(full)), NO_TEXTS, "1.2.3.4"},
        {"OnlyDosHeader", "MZ" + std::string(100, '\0'), NO_TEXTS, nullptr},
    };
}

class FileInformationTest : public ::testing::TestWithParam<FileCase> {};

// Each case is written to a new temporary file and read back through its file URI, so the size and
// write time come from the real disk.
TEST_P(FileInformationTest, ReadsTextsVersionSizeAndTimes) {
    const FileCase &c = GetParam();
    TempFolder folder;
    const std::string path = folder.file("subject.bin");
    writeFile(path, c.bytes);
    const P<CFileInformation> info = createObject<CFileInformation>(__FILE__, __LINE__, fileURI(path));

    EXPECT_EQ(textsOf(*info), c.texts);
    EXPECT_EQ(info->hasFileVersion(), c.version != nullptr);
    if (c.version) {
        ASSERT_TRUE(info->getFileVersion());
        EXPECT_EQ(utf8Of(info->getFileVersion()->toString()), c.version);
    } else {
        EXPECT_FALSE(info->getFileVersion());
    }
    // The size is the byte count written, even when the content has no readable resource.
    EXPECT_EQ(info->getFileSize(), static_cast<int64_t>(c.bytes.size()));
    struct stat status {};
    ASSERT_EQ(stat(path.c_str(), &status), 0);
    ASSERT_TRUE(info->getFileTimes());
    // Only the seconds within the day are compared. The milliseconds are cut to seconds and both
    // sides are taken modulo 86400, so the check holds whenever the two times differ by a whole
    // number of days.
    EXPECT_EQ(info->getFileTimes()->getLastWriteTimeMillis() / 1000 % 86400, status.st_mtim.tv_sec % 86400);
}

// Each instance is named after its case, so a failure shows, for example,
// "Files/FileInformationTest.ReadsTextsVersionSizeAndTimes/GermanTable".
INSTANTIATE_TEST_SUITE_P(Files, FileInformationTest, ::testing::ValuesIn(fileCases()),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(FileInformationErrorsTest, MissingFileThrowsFileNotFound) {
    TempFolder folder;
    // The error comes from construction itself, so there is never an object for a file that does
    // not exist.
    EXPECT_THROW(createObject<CFileInformation>(__FILE__, __LINE__, fileURI(folder.file("absent.exe"))),
                 CFileNotFoundError);
}

// The running test binary is an ELF file, read through /proc/self/exe. It has a size but no
// version resource, so every text is empty and there is no version.
TEST(FileInformationErrorsTest, OwnElfExecutableHasNoVersionResource) {
    const P<CFileInformation> info =
        createObject<CFileInformation>(__FILE__, __LINE__, fileURI(std::filesystem::read_symlink("/proc/self/exe").string()));
    EXPECT_EQ(textsOf(*info), NO_TEXTS);
    EXPECT_FALSE(info->hasFileVersion());
    EXPECT_GT(info->getFileSize(), 0);
}

// The disk file system and the global ISystem must both answer with the texts read from the same
// file. A missing file throws through the file system too.
TEST(FileInformationErrorsTest, DiskFileSystemAnswersWithTheFilesInformation) {
    TempFolder folder;
    const std::string path = folder.file("tool.exe");
    writeFile(path, peImage(versionResource(fixedFileInfo(VERSION_MS, VERSION_LS), {US_UNICODE}, u"040904b0", ALL_TEXTS)));
    const P<CFileSystem> fileSystem = createObject<CFileSystem>(__FILE__, __LINE__);
    const P<IFileInformation> info = fileSystem->getFileInformation(fileURI(path));
    ASSERT_TRUE(info);
    EXPECT_EQ(utf8Of(info->getProductName()), "Disc Suite");
    EXPECT_THROW(fileSystem->getFileInformation(fileURI(folder.file("gone.exe"))), CFileNotFoundError);
    const P<IFileInformation> fromSystem = getGlobalObject<ISystem>()->getFileInformation(fileURI(path));
    ASSERT_TRUE(fromSystem);
    EXPECT_EQ(utf8Of(fromSystem->getProductName()), "Disc Suite");
}

struct QueryCase {
    const char *name;
    std::u16string subBlock;
    bool found;
    // Holds the raw bytes expected from the query; these are compared only when found is true.
    std::string value;
};

class VersionQueryTest : public ::testing::TestWithParam<QueryCase> {};

// Works on the bare resource without any PE image, so only path lookup inside the version tree is
// tested.
TEST_P(VersionQueryTest, FindsSubBlocksByPath) {
    const std::string resource =
        versionResource(fixedFileInfo(VERSION_MS, VERSION_LS), {US_UNICODE}, u"040904b0", {{u"ProductName", u"Disc"}});
    const QueryCase &c = GetParam();
    const std::optional<std::string> value = queryVersionValue(resource, c.subBlock);
    ASSERT_EQ(value.has_value(), c.found);
    if (c.found) {
        EXPECT_EQ(*value, c.value);
    }
}

// Root returns the fixed info bytes. Translation returns its four bytes little-endian. Text values
// are UTF-16 and include the closing null. Keys match regardless of case, while a key prefix or an
// absent table finds nothing.
INSTANTIATE_TEST_SUITE_P(
    Paths, VersionQueryTest,
    ::testing::Values(QueryCase{"Root", u"\\", true, fixedFileInfo(VERSION_MS, VERSION_LS)},
                      QueryCase{"Translation", u"\\VarFileInfo\\Translation", true, std::string("\x09\x04\xB0\x04", 4)},
                      QueryCase{"Text", u"\\StringFileInfo\\040904b0\\ProductName", true, utf16Bytes(u"Disc\0"s)},
                      QueryCase{"KeysIgnoreCase", u"\\stringfileinfo\\040904B0\\PRODUCTNAME", true,
                                utf16Bytes(u"Disc\0"s)},
                      QueryCase{"MissingKey", u"\\StringFileInfo\\040904b0\\CompanyName", false, ""},
                      QueryCase{"KeyPrefixOnly", u"\\StringFileInfo\\040904b0\\Product", false, ""},
                      QueryCase{"OtherTable", u"\\StringFileInfo\\040704e4\\ProductName", false, ""}),
    [](const auto &info) { return std::string(info.param.name); });

// The damaged forms are: empty; 5 bytes, shorter than a block header; a root length of 0xFFFF,
// more than the data holds; a root length of 4, less than its own 6-byte header; and a copy cut at
// 40 bytes, before the string table.
TEST(VersionQueryDamageTest, DamagedResourcesAnswerNothing) {
    const std::string good =
        versionResource(fixedFileInfo(VERSION_MS, VERSION_LS), {US_UNICODE}, u"040904b0", {{u"ProductName", u"Disc"}});
    std::string overlong = good;
    putU16(overlong, 0, 0xFFFF);
    std::string tiny = good;
    putU16(tiny, 0, 4);
    for (const std::string &resource : {std::string(), good.substr(0, 5), overlong, tiny, good.substr(0, 40)}) {
        EXPECT_FALSE(queryVersionValue(resource, u"\\StringFileInfo\\040904b0\\ProductName"));
    }
}

} // namespace
