/*
 * Checks the ISO record helpers against worked byte values. The tests cover the size estimates for
 * each name space, path table padding, splitting identifiers, converting dates between engine time
 * and the 7- and 17-byte record forms, UCS-2 widening, tag text and copy-on-write wide text.
 * RecordFixture gives a one-file tree to the directory, dot and XA record writers. The session
 * tests build images with CImageWriter and read directory extents and file extents back through
 * readDirectoryRecords and createExtentStream, including damaged extents.
 */
#include "disc_filesystems/iso/isoRecordUtilities.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstring>
#include <string>
#include <vector>

#include "disc_filesystems/iso/CISODirectory.h"
#include "disc_filesystems/iso/CTagTextBuilder.h"
#include "disc_filesystems/iso/CWideTextHolder.h"
#include "disc_filesystems/iso/CXADirectory.h"
#include "isoTreeTestSupport.h"
#include "vlmx/IFile.h"
#include "vlmx/IXADirectory.h"

using namespace isotest;

namespace {

constexpr int32_t kLevel1 = IISOVolumeServices::kLevel1;
constexpr int32_t kLevel2 = IISOVolumeServices::kLevel2;
constexpr int32_t kRomeo = IISOVolumeServices::kRomeo;
constexpr int32_t kJoliet = IISOVolumeServices::kJoliet;
constexpr int32_t kXA = IISOVolumeServices::kXA;
constexpr int32_t kUdf = 0x200;

// 2026-12-17 03:30:15 UTC in nanoseconds since 1601, as the engine carries it.
constexpr int64_t kUtc = static_cast<int64_t>(13441951815000000000ull);
constexpr int64_t kHour = 3600 * 1000000000ll;

struct EstimateCase {
    const char* what;
    int32_t nameLength;
    int32_t options;
    int64_t entryBytes;
    int64_t directoryBytes;
};

// Entry: ISO + Joliet + UDF; directory: entry + 2 x dot records + path table
// records, each summed over the name spaces.
const EstimateCase kEstimateCases[] = {
    {"Level 1 and Joliet", 10, kLevel1 | kJoliet, 44 + 53, 97 + 2 * (35 + 35) + 16 + 28},
    {"Level 1, Joliet and XA", 10, kLevel1 | kJoliet | kXA, 44 + 53 + 28, 125 + 2 * (49 + 49) + 16 + 28},
    {"Level 1 cuts names at 12", 40, kLevel1, 12 + 34, 46 + 2 * 35 + 16},
    {"Level 2 cuts names at 32", 40, kLevel2, 32 + 33, 65 + 2 * 34 + 40},
    {"Romeo odd path record padded", 33, kRomeo, 33 + 33, 66 + 2 * 34 + 8 + 32},
    {"Joliet over 64 characters", 100, kJoliet, 128 + 33, 161 + 2 * 35 + 8 + 128},
    {"UDF rounds down to 4", 11, kUdf, 52, 52 + 2 * 40},
    {"UDF name of 255", 255, kUdf, 296, 296 + 80},
    {"UDF name of 254", 254, kUdf, 296, 296 + 80},
    {"no name space", 10, 0, 0, 0},
    {"empty name Level 1", 0, kLevel1, 34, 34 + 70 + 8},
};

// Worked case "Level 1 and Joliet" with a 10-character name: the ISO record is 33 + 10 = 43 bytes
// padded to 44, and the Joliet record is 33 + 2 x 10 = 53, giving 97. With no name space set, both
// estimates are 0.
TEST(isoRecordUtilities, estimatesFollowTheNameSpaces)
{
    for (const auto& test : kEstimateCases) {
        SCOPED_TRACE(test.what);
        EXPECT_EQ(test.entryBytes, estimateEntryBytes(test.nameLength, test.options));
        EXPECT_EQ(test.directoryBytes, estimateDirectoryBytes(test.nameLength, test.options));
    }
}

TEST(isoRecordUtilities, pathTableRecordsArePaddedToEvenLength)
{
    // 8 fixed bytes plus the name, padded to even: 8 + 1 = 9 becomes 10, 8 + 8 = 16, and 8 + 9 =
    // 17 becomes 18.
    EXPECT_EQ(10, getPathTableRecordLength(1));
    EXPECT_EQ(16, getPathTableRecordLength(8));
    EXPECT_EQ(18, getPathTableRecordLength(9));
}

struct SplitCase {
    const char* identifier;
    const char* base;
    const char* extension;
    const char* version;
};

// The extension runs from the last dot and keeps it. A ';' starts the version only when it follows
// that dot, so "A;B.C" keeps A;B as its base and has no version.
const SplitCase kSplitCases[] = {
    {"README.TXT;1", "README", ".TXT", ";1"},
    {"A;B.C", "A;B", ".C", ""},
    {"NOEXT;1", "NOEXT", "", ";1"},
    {"PLAIN", "PLAIN", "", ""},
    {"A.B.C;12", "A.B", ".C", ";12"},
    {".HIDDEN", "", ".HIDDEN", ""},
    {"", "", "", ""},
};

// Calls split once with a null buffer to get the length, then again into a buffer of that size;
// both calls must agree.
std::string part(int32_t (*split)(const char*, int32_t, char*), const char* text)
{
    const auto length = static_cast<int32_t>(std::strlen(text));
    std::string result(static_cast<size_t>(split(text, length, nullptr)), '\0');
    EXPECT_EQ(static_cast<int32_t>(result.size()), split(text, length, result.data()));
    return result;
}

TEST(isoRecordUtilities, identifiersSplitIntoBaseExtensionAndVersion)
{
    for (const auto& test : kSplitCases) {
        SCOPED_TRACE(test.identifier);
        EXPECT_EQ(test.base, part(getIdentifierBase, test.identifier));
        EXPECT_EQ(test.extension, part(getIdentifierExtension, test.identifier));
        EXPECT_EQ(test.version, part(getIdentifierVersion, test.identifier));
    }
}

struct DateCase {
    const char* what;
    vlmx::EngineTime time;
    uint8_t recordingDate[7];
    const char* volumeDigits;
    uint8_t volumeOffset;
};

// The offset byte counts quarter hours, so one hour east gives 4 and five hours west gives -20,
// stored as its unsigned byte. The local fields shift with it, so 03:30 UTC becomes 22:30 on the
// day before.
const DateCase kDateCases[] = {
    {"no offset counts as zero", {vlmx::EngineTime::kNoOffset, kUtc}, {126, 12, 17, 3, 30, 15, 0}, "2026121703301500", 0},
    {"UTC", {0, kUtc}, {126, 12, 17, 3, 30, 15, 0}, "2026121703301500", 0},
    {"one hour east", {kHour, kUtc}, {126, 12, 17, 4, 30, 15, 4}, "2026121704301500", 4},
    {"five hours west across midnight",
     {-5 * kHour, kUtc},
     {126, 12, 16, 22, 30, 15, static_cast<uint8_t>(-20)},
     "2026121622301500",
     static_cast<uint8_t>(-20)},
    {"hundredths from milliseconds", {0, kUtc + 987654321}, {126, 12, 17, 3, 30, 15, 0}, "2026121703301598", 0},
};

// In the hundredths case, 987654321 ns is truncated to 98 hundredths and appears as the last two
// of the 16 digits.
TEST(isoRecordUtilities, datesAreWrittenInLocalTimeWithTheirOffset)
{
    for (const auto& test : kDateCases) {
        SCOPED_TRACE(test.what);
        uint8_t recordingDate[7] = {};
        toRecordingDate(test.time, recordingDate);
        EXPECT_EQ(0, std::memcmp(test.recordingDate, recordingDate, 7));
        uint8_t volumeDate[17] = {};
        toVolumeDate(test.time, volumeDate);
        EXPECT_EQ(std::string(test.volumeDigits), std::string(reinterpret_cast<char*>(volumeDate), 16));
        EXPECT_EQ(test.volumeOffset, volumeDate[16]);
    }
}

TEST(isoRecordUtilities, recordingDatesReadBackAsTheSameInstant)
{
    // Reading the local fields with offset 4 must give back the UTC instant and a one-hour offset,
    // and writing them again must give the same bytes.
    const uint8_t eastern[7] = {126, 12, 17, 4, 30, 15, 4};
    const vlmx::EngineTime time = toEngineTime(eastern);
    EXPECT_EQ(kHour, time.utcOffsetNs);
    EXPECT_EQ(kUtc, time.utcNs);
    uint8_t written[7] = {};
    toRecordingDate(time, written);
    EXPECT_EQ(0, std::memcmp(eastern, written, 7));

    // An all-zero recording date reads as 0 ns rather than as a computed instant.
    const uint8_t unset[7] = {};
    EXPECT_EQ(0, toEngineTime(unset).utcNs);
}

TEST(isoRecordUtilities, widensEightBitTextToBigEndianUcs2)
{
    uint8_t wide[6] = {};
    // Each byte becomes a zero high byte followed by the byte itself, so 0xE9 is kept as it is
    // rather than decoded.
    widenToUcs2BigEndian("AB\xE9", wide, 3);
    const uint8_t expected[6] = {0, 'A', 0, 'B', 0, 0xE9};
    EXPECT_EQ(0, std::memcmp(expected, wide, 6));
}

TEST(isoRecordUtilities, tagTextListsEveryPairOnce)
{
    // The text is CRV- followed by each key and value and a '-'; setting DIF again replaces its
    // value instead of adding a second pair.
    CTagTextBuilder tag;
    tag.setValue("DIF", "1A2B");
    EXPECT_EQ("CRV-DIF1A2B-", tag.getText());
    tag.setValue("X", "1");
    tag.setValue("DIF", "FF");
    EXPECT_EQ("CRV-DIFFF-X1-", tag.getText());
}

TEST(isoRecordUtilities, wideTextHoldersCopyASharedBlockBeforeWriting)
{
    const char* previous = std::setlocale(LC_CTYPE, nullptr);
    const std::string saved = previous ? previous : "C";
    // The UTF-8 bytes are converted under a UTF-8 locale, and the caller's locale is restored
    // right after assign so other tests keep theirs.
    std::setlocale(LC_CTYPE, "C.UTF-8");
    CWideTextHolder first;
    first.assign("Gr\xC3\xBC\xC3\x9F" "e");
    std::setlocale(LC_CTYPE, saved.c_str());
    EXPECT_EQ(std::u16string(u"Grüße"), std::u16string(first.getText()));

    // The copy first shares first's text, seen as the same pointer; getBuffer makes second copy
    // it, so writing through the buffer leaves first untouched and the length stays 5.
    CWideTextHolder second = first;
    EXPECT_EQ(first.getText(), second.getText());
    char16_t* buffer = second.getBuffer(10);
    EXPECT_NE(first.getText(), second.getText());
    buffer[0] = u'K';
    EXPECT_EQ(std::u16string(u"Grüße"), std::u16string(first.getText()));
    EXPECT_EQ(std::u16string(u"Krüße"), std::u16string(second.getText()));
    EXPECT_EQ(5, second.getLength());
}

// A file and a directory of a small tree for the record writers.
class RecordFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        VLMX_GetMan();
        // root has no parent. The file and root both get the same time, one hour east, which the
        // records below expect as 4:30 with offset 4.
        root.reset(new CISODirectory(volume.get(), nullptr));
        Ref<vlmx::IReadStream> data(VLMX_GetMan()->createZeroStream(5, nullptr));
        Ref<vlmx::IString> name(makeName("README.TXT"));
        file.reset(root->createFile(name.get(), data.get()));
        const vlmx::EngineTime time{kHour, kUtc};
        file->setTime(0, &time);
        root->setTime(0, &time);
    }

    CISONode* fileNode() { return CISONode::fromInterface(file.get()); }

    Ref<CTestVolume> volume{new CTestVolume(kLevel1)};
    Ref<CISODirectory> root;
    Ref<vlmx::IFile> file;
    Ref<CPlainNameConverter> converter{new CPlainNameConverter};
};

TEST_F(RecordFixture, recordLengthPadsEvenIdentifiersAndOddSystemUse)
{
    struct {
        const char* name;
        int32_t systemUse;
        int32_t length;
    } cases[] = {{"ABCDEFGH.TXT", 0, 46}, {"ABCDEFG.TXT", 0, 44}, {"ABCDEFG.TXT", 14, 58}, {"ABCDEFG.TXT", 3, 48}};
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        Ref<vlmx::IString> name(makeName(test.name));
        file->rename(name.get());
        EXPECT_EQ(test.length, getDirectoryRecordLength(fileNode(), converter.get(), test.systemUse));
    }
}

TEST_F(RecordFixture, directoryRecordFillsTheCommonFields)
{
    uint8_t record[64];
    std::memset(record, 0xCC, sizeof record);
    // The record's extent and size come from the last two arguments, both 0 here.
    fillDirectoryRecord(record, fileNode(), converter.get(), 0, 0);
    // ECMA-119 9.1: length, extended length, extent and size (caller's),
    // recording date, flags, unit size, gap, volume sequence 1, identifier.
    const uint8_t expected[44] = {44, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                  126, 12, 17, 4, 30, 15, 4, 0, 0, 0, 1, 0, 0, 1, 10,
                                  'R', 'E', 'A', 'D', 'M', 'E', '.', 'T', 'X', 'T', 0};
    EXPECT_EQ(0, std::memcmp(expected, record, sizeof expected));
    // The 0xCC past byte 44 shows that the writer stops at the record length.
    EXPECT_EQ(0xCC, record[44]);
}

// A converter that cannot convert the name: the record gets no identifier
// rather than a length that wraps.
class CRefusingNameConverter : public CPlainNameConverter {
public:
    // A negative length from the converter must not become the identifier length.
    int32_t getConvertedNameLength(const void*, vlmx::IString*, int32_t) override { return -1; }
    bool convertName(const void*, void*, vlmx::IString*, int32_t) override
    {
        ADD_FAILURE() << "convertName called for a name that cannot be converted";
        return false;
    }
};

TEST_F(RecordFixture, unconvertibleNamesGiveAnEmptyIdentifier)
{
    Ref<CRefusingNameConverter> refusing(new CRefusingNameConverter);
    // The length falls back to 33 bytes plus the single empty identifier byte.
    EXPECT_EQ(34, getDirectoryRecordLength(fileNode(), refusing.get(), 0));
    uint8_t record[64];
    std::memset(record, 0xCC, sizeof record);
    fillDirectoryRecord(record, fileNode(), refusing.get(), 0, 0);
    EXPECT_EQ(34, record[0]);
    EXPECT_EQ(0, record[32]);
    EXPECT_EQ(0, record[33]);
    EXPECT_EQ(0xCC, record[34]);
}

TEST_F(RecordFixture, dotRecordsNameTheDirectoryItselfAndItsParent)
{
    // Identifier 0 is the dot record and 1 the dot-dot record; both carry flags 2 and the root's
    // time.
    for (uint8_t identifier : {0, 1}) {
        uint8_t record[64];
        std::memset(record, 0xCC, sizeof record);
        fillDotRecord(record, root.get(), identifier, 0, 0);
        const uint8_t expected[34] = {34, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                      126, 12, 17, 4, 30, 15, 4, 2, 0, 0, 1, 0, 0, 1, 1, identifier};
        EXPECT_EQ(0, std::memcmp(expected, record, sizeof expected));
        EXPECT_EQ(0xCC, record[34]);
        EXPECT_EQ(identifier == 0, isDotRecord(record));
        EXPECT_EQ(identifier == 1, isDotDotRecord(record));
        fillDotRecord(record, root.get(), identifier, 0, 14);
        // The same record with 14 system use bytes grows from 34 to 48.
        EXPECT_EQ(48, record[0]);
    }
}

TEST(isoRecordUtilitiesXa, systemUseCarriesTheXaAttributes)
{
    VLMX_GetMan();
    Ref<CTestVolume> volume(new CTestVolume(kLevel1 | kXA));
    Ref<CXADirectory> root(new CXADirectory(volume.get(), nullptr));
    Ref<vlmx::IReadStream> data(VLMX_GetMan()->createZeroStream(100, nullptr));
    Ref<CPlainNameConverter> converter(new CPlainNameConverter);
    struct {
        const char* what;
        int32_t mode;
        int32_t fileNumber;
        uint8_t attributes[2];
    } cases[] = {{"Form 1 data", 0x100, 3, {0x0D, 0x55}}, {"Form 2", 0x104, 7, {0x15, 0x55}}};
    for (const auto& test : cases) {
        SCOPED_TRACE(test.what);
        Ref<vlmx::IString> name(makeName("AB.DAT"));
        Ref<vlmx::IFile> file(root->asXaDirectory()->createXaFile(name.get(), data.get(), test.mode, test.fileNumber));
        CISONode* node = CISONode::fromInterface(file.get());
        uint8_t record[64] = {};
        fillDirectoryRecord(record, node, converter.get(), 0, isoRecord::kXaSystemUseLength);
        // 54 is 33 bytes, the 6-byte name AB.DAT, one pad byte because the name length is even,
        // and the 14-byte XA field, which therefore starts at byte 40.
        ASSERT_EQ(33 + 6 + 1 + 14, record[0]);
        addXaSystemUse(record, node);
        const uint8_t expected[14] = {0, 0, 0, 0, test.attributes[0], test.attributes[1], 'X', 'A',
                                      static_cast<uint8_t>(test.fileNumber), 0, 0, 0, 0, 0};
        EXPECT_EQ(0, std::memcmp(expected, record + 40, 14));
    }

    uint8_t record[64] = {};
    fillDotRecord(record, root.get(), 0, 0, isoRecord::kXaSystemUseLength);
    addXaSystemUse(record, root.get());
    // In a dot record the XA field starts right after the 34-byte record, and the directory's
    // attribute bytes differ from those of its files.
    const uint8_t directory[14] = {0, 0, 0, 0, 0x8D, 0x55, 'X', 'A', 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(0, std::memcmp(directory, record + 34, 14));

    // No room for the field: nothing is written.
    uint8_t small[64] = {};
    fillDotRecord(small, root.get(), 0, 0, 0);
    addXaSystemUse(small, root.get());
    for (int i = 34; i < 64; ++i)
        EXPECT_EQ(0, small[i]);
}

TEST(isoRecordUtilitiesSession, readsEveryRecordOfADirectoryExtent)
{
    CImageWriter image(24);
    std::vector<std::vector<uint8_t>> records = {CImageWriter::record(std::string(1, '\0'), 20, 4096, true),
                                                 CImageWriter::record(std::string(1, '\1'), 20, 4096, true)};
    // Long names so that the records fill more than one sector.
    for (int i = 0; i < 40; ++i)
        records.push_back(CImageWriter::record("FILE_WITH_A_LONG_NAME_" + std::to_string(100 + i) + ".TXT;1", 22, 1,
                                               false));
    // The extent has two sectors, 4096 bytes, and the list must hold every record, dot records
    // included, in the order written.
    image.writeExtent(20, records);
    Ref<vlmx::IReadStream> session(image.stream());
    const auto directory = CImageWriter::record("D", 20, 4096, true);

    IsoRecordList list;
    ASSERT_TRUE(readDirectoryRecords(VLMX_GetMan(), session.get(), directory.data(), 0, list));
    ASSERT_EQ(records.size(), list.size());
    for (size_t i = 0; i < records.size(); ++i)
        EXPECT_EQ(records[i], list[i]);

    // Sector numbers of the session are relative to its start.
    CImageWriter later(4);
    later.writeExtent(1, {records[0], records[2]});
    Ref<vlmx::IReadStream> laterSession(later.stream());
    // With the session starting at sector 1000, the directory at 1001 is read from sector 1 of the
    // session stream.
    const auto moved = CImageWriter::record("D", 1001, 2048, true);
    IsoRecordList laterList;
    ASSERT_TRUE(readDirectoryRecords(VLMX_GetMan(), laterSession.get(), moved.data(), 1000, laterList));
    EXPECT_EQ(2u, laterList.size());
}

struct BadRecordCase {
    const char* what;
    std::vector<uint8_t> directory;
    bool read;
    size_t records;
};

TEST(isoRecordUtilitiesSession, damagedExtentsAreReadSafely)
{
    CImageWriter image(4);
    auto good = CImageWriter::record("GOOD.TXT;1", 3, 1, false);
    auto tooLong = CImageWriter::record("LONG.TXT;1", 3, 1, false);
    image.writeExtent(1, {good});
    // A record whose length runs past its sector, at the sector's end.
    std::memcpy(image.bytes.data() + 2048 + 2048 - 40, tooLong.data(), tooLong.size());
    image.bytes[2048 + 2048 - 40] = 200;
    // An identifier longer than its record in sector 2.
    auto lying = CImageWriter::record("LIE.TXT;1", 3, 1, false);
    // Byte 32 is the identifier length; 120 is more than the record holds.
    lying[32] = 120;
    std::memcpy(image.bytes.data() + 2 * 2048, lying.data(), lying.size());
    Ref<vlmx::IReadStream> session(image.stream());

    // Sector 1 yields only the good record, and the lying record in sector 2 ends that sector, so
    // 4096 bytes still give one record. 20480 bytes, ten sectors, cannot fit in the four-sector
    // session.
    const BadRecordCase cases[] = {
        {"records beyond the sector end are dropped", CImageWriter::record("D", 1, 2048, true), true, 1},
        {"a lying identifier length ends the sector", CImageWriter::record("D", 1, 4096, true), true, 1},
        {"an extent past the session is refused", CImageWriter::record("D", 1, 20480, true), false, 0},
        {"not a directory", CImageWriter::record("D", 1, 2048, false), false, 0},
        {"interleaved", CImageWriter::record("D", 1, 2048, true, 1), false, 0},
        {"extent before the session start", CImageWriter::record("D", 0, 2048, true), false, 0},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.what);
        IsoRecordList list;
        EXPECT_EQ(test.read, readDirectoryRecords(VLMX_GetMan(), session.get(), test.directory.data(),
                                                  test.directory[2] == 0 ? 1 : 0, list));
        EXPECT_EQ(test.records, list.size());
    }
}

TEST(isoRecordUtilitiesSession, extentStreamsCoverAFileOfTheSession)
{
    CImageWriter image(8);
    image.writeData(5, "hello world");
    Ref<vlmx::IReadStream> session(image.stream());
    Ref<CTestVolume> volume(new CTestVolume);

    const auto record = CImageWriter::record("A.TXT;1", 105, 5, false);
    // The session starts at sector 100, so extent 105 is read from sector 5 of the stream, where
    // the text was written.
    Ref<vlmx::IReadStream> exact(createExtentStream(volume.get(), session.get(), 100, record.data(), false));
    ASSERT_TRUE(exact);
    EXPECT_EQ(5, exact->GetLength());
    char text[6] = {};
    ASSERT_TRUE(exact->ReadEx(text, 5));
    EXPECT_STREQ("hello", text);

    // Passing true rounds the five-byte length up to one whole sector.
    Ref<vlmx::IReadStream> rounded(createExtentStream(volume.get(), session.get(), 100, record.data(), true));
    ASSERT_TRUE(rounded);
    EXPECT_EQ(2048, rounded->GetLength());

    // Only the low 24 bits of the start count.
    Ref<vlmx::IReadStream> masked(
        createExtentStream(volume.get(), session.get(), 100 + (1 << 24), record.data(), false));
    ASSERT_TRUE(masked);
    ASSERT_TRUE(masked->ReadEx(text, 5));
    EXPECT_STREQ("hello", text);

    const auto interleaved = CImageWriter::record("A.TXT;1", 105, 5, false, 2);
    // An interleaved file gets no stream.
    EXPECT_EQ(nullptr, createExtentStream(volume.get(), session.get(), 100, interleaved.data(), false));
}

}  // namespace
