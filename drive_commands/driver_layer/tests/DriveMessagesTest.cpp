// Sense decoding and the texts of the drive messages, and what reaches the
// sink: one table of fixed and descriptor sense with hostile lengths.

#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "driverTestSupport.h"
#include "drive_commands/driver_layer/driveMessages.h"
#include "drive_commands/recorder_library/ScsiDevice.h"
#include "drive_commands/recorder_library/senseData.h"
#include "vlmx/IString.h"

namespace drive_commands::test {
namespace {

// Checks that raw sense bytes placed in the recorder's sense buffer decode to key, ASC, ASCQ and
// progress, and format into an error text followed by a hex dump whose length follows the
// additional length, the 32-byte buffer and the bytes the drive actually returned. Further tests
// cover the key and ASC/ASCQ text lookups, the classification into result codes, reports to the
// sink (including suppressed codes and a missing sink), and the hex dump layout. An
// sg_decode_sense run, when the tool is installed, serves as an independent decoder. The table
// rows share one opened drive for the whole suite, while each SinkTest opens its own.
struct SenseRow {
    const char* name;
    std::vector<uint8_t> sense;
    SenseInfo decoded;
    const char* text;
};

// Lays out fixed-format sense in a zeroed 32-byte buffer: response code at 0, key at 2, additional
// length at 7, ASC and ASCQ at 12 and 13. For example, fixed(0x70, 0x05, 10, 0x24, 0x00) dumps 8 +
// 10 = 18 bytes, which is three dump lines of 8, 8 and 2.
std::vector<uint8_t> fixed(uint8_t code, uint8_t key, uint8_t additional, uint8_t asc, uint8_t ascq) {
    std::vector<uint8_t> sense(32, 0);
    sense[0] = code;
    sense[2] = key;
    sense[7] = additional;
    sense[12] = asc;
    sense[13] = ascq;
    return sense;
}

// Descriptor format moves the key, ASC and ASCQ to bytes 1 to 3, while the additional length stays
// at byte 7, so the first dump line carries all four values (as in "72 0C 04 0A ...").
std::vector<uint8_t> descriptor(uint8_t code, uint8_t key, uint8_t additional, uint8_t asc, uint8_t ascq) {
    std::vector<uint8_t> sense(32, 0);
    sense[0] = code;
    sense[1] = key;
    sense[2] = asc;
    sense[3] = ascq;
    sense[7] = additional;
    return sense;
}

// Byte 15 gets 0x80 and bytes 16 to 17 get 0x8000 = 32768, which the FixedDeferred row expects as
// its progress and which the sg3 comparison prints as 32768 * 100 / 65536 = "50.00%".
std::vector<uint8_t> withProgress(std::vector<uint8_t> sense) {
    sense[15] = 0x80;
    sense[16] = 0x80;
    sense[17] = 0x00;
    return sense;
}

// Fills bytes 18 to 31 with 0xFF so that bytes past a normal 18-byte sense show up in the dump.
// With additional length 255, the dump still ends at byte 31 (four lines of eight).
std::vector<uint8_t> allOnes(std::vector<uint8_t> sense) {
    std::fill(sense.begin() + 18, sense.end(), 0xFF);
    return sense;
}

// All rows reuse one fixture: it is created once before the first row and deleted after the last
// one, so the drive stays open between rows.
class SenseTextTest : public testing::TestWithParam<SenseRow> {
protected:
    static void SetUpTestSuite() { s_drive = new OpenedDriveFixture; }
    static void TearDownTestSuite() {
        delete s_drive;
        s_drive = nullptr;
    }

    static OpenedDriveFixture* s_drive;
};

OpenedDriveFixture* SenseTextTest::s_drive = nullptr;

TEST_P(SenseTextTest, DecodesAndDescribesTheSense) {
    const SenseRow& row = GetParam();
    // Only the first row opens "DEF-DRV". Each later row finds the context already open and reuses
    // it.
    DriveContext* context = s_drive->context() ? s_drive->context() : s_drive->open("DEF-DRV");
    ASSERT_NE(context, nullptr);
    // Copies exactly 32 bytes over the recorder's sense buffer; every row vector is built with 32
    // bytes, and GetLastSense and FormatScsiError read their input from this buffer.
    std::memcpy(context->recorder->GetSenseData(), row.sense.data(), 32);
    SenseInfo sense;
    GetLastSense(context, &sense);
    EXPECT_EQ(sense.key, row.decoded.key);
    EXPECT_EQ(sense.asc, row.decoded.asc);
    EXPECT_EQ(sense.ascq, row.decoded.ascq);
    // A progress of -1 means none was reported. Only the FixedDeferred row expects a value
    // (32768).
    EXPECT_EQ(sense.progress, row.decoded.progress);
    EXPECT_EQ(GetSenseKey(context), row.decoded.key);
    // The returned string is reference counted and must be released, which happens after the
    // comparison.
    vlmx::IString* text = FormatScsiError(context);
    ASSERT_NE(text, nullptr);
    EXPECT_STREQ(text->getText(), row.text);
    text->Release();
}

// In the expected texts the key is printed as one hex digit and ASC/ASCQ as two ("D:00/00"), and
// the dump length is 8 + additional length: 8 bytes for length 0, 18 for length 10, and capped at
// 32 for length 255. Response codes 0x00 and 0x7F decode to all zeros and dump only 8 bytes,
// whatever their additional length says. The lambda turns each row's name into its test name.
INSTANTIATE_TEST_SUITE_P(
    Sense, SenseTextTest,
    testing::Values(
        SenseRow{"Fixed", fixed(0x70, 0x05, 10, 0x24, 0x00), {5, 0x24, 0, -1},
                 "SCSI_ERROR from [0:0]: ILLEGAL REQUEST - INVALID FIELD IN CDB(5:24/00)\nDump:\n"
                 "70 00 05 00 00 00 00 0A \n00 00 00 00 24 00 00 00 \n00 00 \n"},
        SenseRow{"FixedWithValidBit", fixed(0xF0, 0x03, 10, 0x11, 0x00), {3, 0x11, 0, -1},
                 "SCSI_ERROR from [0:0]: MEDIUM ERROR - UNRECOVERED READ ERROR(3:11/00)\nDump:\n"
                 "F0 00 03 00 00 00 00 0A \n00 00 00 00 11 00 00 00 \n00 00 \n"},
        SenseRow{"FixedDeferred", withProgress(fixed(0x71, 0x02, 10, 0x04, 0x04)), {2, 0x04, 0x04, 32768},
                 "SCSI_ERROR from [0:0]: NOT READY - LOGICAL UNIT NOT READY, FORMAT IN PROGRESS(2:04/04)\nDump:\n"
                 "71 00 02 00 00 00 00 0A \n00 00 00 00 04 04 00 80 \n80 00 \n"},
        SenseRow{"AdditionalLengthZero", fixed(0x70, 0x06, 0, 0x28, 0x00), {6, 0x28, 0, -1},
                 "SCSI_ERROR from [0:0]: UNIT ATTENTION - NOT READY TO READY CHANGE, MEDIUM MAY HAVE CHANGED(6:28/00)"
                 "\nDump:\n70 00 06 00 00 00 00 00 \n"},
        SenseRow{"AdditionalLength255", allOnes(fixed(0x70, 0x0D, 255, 0x00, 0x00)), {13, 0, 0, -1},
                 "SCSI_ERROR from [0:0]: VOLUME OVERFLOW - NO ADDITIONAL SENSE INFORMATION(D:00/00)\nDump:\n"
                 "70 00 0D 00 00 00 00 FF \n00 00 00 00 00 00 00 00 \n00 00 FF FF FF FF FF FF \n"
                 "FF FF FF FF FF FF FF FF \n"},
        SenseRow{"Descriptor", descriptor(0x72, 0x0C, 10, 0x04, 0x0A), {12, 0x04, 0x0A, -1},
                 "SCSI_ERROR from [0:0]: UNKNOWN - LOGICAL UNIT NOT ACCESSIBLE, ASYMMETRIC ACCSSS STATE TRANSITION"
                 "(C:04/0A)\nDump:\n72 0C 04 0A 00 00 00 0A \n00 00 00 00 00 00 00 00 \n00 00 \n"},
        SenseRow{"DescriptorDeferred255", allOnes(descriptor(0x73, 0x0F, 255, 0x70, 0x05)), {15, 0x70, 0x05, -1},
                 "SCSI_ERROR from [0:0]: UNKNOWN - UNKNOWN(F:70/05)\nDump:\n73 0F 70 05 00 00 00 FF \n"
                 "00 00 00 00 00 00 00 00 \n00 00 FF FF FF FF FF FF \nFF FF FF FF FF FF FF FF \n"},
        SenseRow{"UnknownResponseZero", std::vector<uint8_t>(32, 0), {0, 0, 0, -1},
                 "SCSI_ERROR from [0:0]: UNKNOWN RESPONSE\nDump:\n00 00 00 00 00 00 00 00 \n"},
        SenseRow{"UnknownResponse7F", allOnes(fixed(0x7F, 0x05, 255, 0x24, 0x00)), {0, 0, 0, -1},
                 "SCSI_ERROR from [0:0]: UNKNOWN RESPONSE\nDump:\n7F 00 05 00 00 00 00 FF \n"}),
    [](const testing::TestParamInfo<SenseRow>& info) { return std::string(info.param.name); });

// Keys 12 and 15 and the out-of-range -1 have no text, while 13 does. ASC/ASCQ pairs outside the
// table, including an ASC of 0x300 that does not fit a byte, read "UNKNOWN", and table entries
// come back with their notes in brackets exactly as stored.
TEST(SenseTextsTest, KeysAndPairsWithoutATextAreUnknown) {
    EXPECT_STREQ(SenseKeyText(12), "UNKNOWN");
    EXPECT_STREQ(SenseKeyText(13), "VOLUME OVERFLOW");
    EXPECT_STREQ(SenseKeyText(15), "UNKNOWN");
    EXPECT_STREQ(SenseKeyText(-1), "UNKNOWN");
    EXPECT_STREQ(AscAscqText(0x70, 0x05), "UNKNOWN");
    EXPECT_STREQ(AscAscqText(0x40, 0x80), "UNKNOWN");
    EXPECT_STREQ(AscAscqText(0x04, 0x0D), "UNKNOWN");
    EXPECT_STREQ(AscAscqText(0x20, 0x05), "Obsolete");
    EXPECT_STREQ(AscAscqText(0x47, 0x03), "INFORMATION UNIT iuCRC ERROR DETECTED");
    EXPECT_STREQ(AscAscqText(0x22, 0x00), "ILLEGAL FUNCTION (USE 20 00, 24 00, OR 26 00)");
    EXPECT_STREQ(AscAscqText(0x41, 0x00), "DATA PATH FAILURE (SHOULD USE 40 NN)");
    EXPECT_STREQ(AscAscqText(0x5D, 0xFF), "FAILURE PREDICTION THRESHOLD EXCEEDED (FALSE)");
    EXPECT_STREQ(AscAscqText(0x73, 0x06), "RMA/PMA IS ALMOST FULL");
    EXPECT_STREQ(AscAscqText(0x300, 0x00), "UNKNOWN");
}

// Pairs with the same ASC/ASCQ but different keys get the same code (0x3A/0x00 with key 6 and
// 0x3A/0x04 with key 2 both give -89), 0x00/0x00 gives 0, and the unlisted pairs here give -91.
TEST(SenseTextsTest, ClassificationLooksAtAscAndAscqOnly) {
    const std::pair<SenseInfo, int32_t> rows[] = {
        {{2, 0x00, 0x00, -1}, 0},    {{2, 0x00, 0x17, -1}, -91}, {{2, 0x00, 0x16, -1}, -90},
        {{0, 0x00, 0x1C, -1}, -90},  {{2, 0x04, 0x09, -1}, -90}, {{2, 0x04, 0x0A, -1}, -91},
        {{2, 0x3A, 0x04, -1}, -89},  {{6, 0x3A, 0x00, -1}, -89}, {{2, 0x3A, 0x05, -1}, -91},
        {{5, 0x24, 0x00, -1}, -91}};
    // On failure the message shows the ASC/ASCQ pair of the row.
    for (const auto& [sense, code] : rows)
        EXPECT_EQ(ClassifySense(sense), code) << sense.asc << "/" << sense.ascq;
}

// Each test gets a freshly opened drive. EXPECT is used because gtest's fatal ASSERT macros cannot
// be used in a constructor.
class SinkTest : public testing::Test {
protected:
    SinkTest() { EXPECT_NE(m_drive.open("DEF-DRV"), nullptr); }
    OpenedDriveFixture m_drive;
};

// Sense 2/3A/01 is classified as -89, the same code ClassifySense gives for ASC 0x3A. The report
// carries the key, ASC and ASCQ as named values, and the formatted message rides in the name of a
// fourth value whose number is 0.
TEST_F(SinkTest, DiscInDriveReportsTheClassifiedSenseWithItsProperties) {
    const std::vector<uint8_t> sense = fixed(0x70, 0x02, 10, 0x3A, 0x01);
    std::memcpy(m_drive.context()->recorder->GetSenseData(), sense.data(), sense.size());
    ReportDiscInDriveSense(m_drive.context());
    ASSERT_EQ(m_drive.sink.reports.size(), 1u);
    const RecordingSink::Report& report = m_drive.sink.reports[0];
    EXPECT_EQ(report.operation, 0);
    EXPECT_EQ(report.phase, 1);
    EXPECT_EQ(report.code, -89);
    EXPECT_EQ(report.values, (std::vector<std::pair<std::string, intptr_t>>{
                                 {"%_SENSEKEY%", 2},
                                 {"%_ASC%", 0x3A},
                                 {"%_ASCQ%", 1},
                                 {"%_MESSAGE%=NOT READY: MEDIUM NOT PRESENT - TRAY CLOSED", 0}}));
}

// Both codes are suppressed: each call still asks the sink once (two asks in all) but builds no
// report.
TEST_F(SinkTest, ASuppressedCodeBuildsNothing) {
    m_drive.sink.suppressed = {0, kMessagePlain};
    ReportDiscInDriveSense(m_drive.context());
    PlainMessage(m_drive.context(), "text");
    EXPECT_TRUE(m_drive.sink.reports.empty());
    EXPECT_EQ(m_drive.sink.asked, 2);
}

// With the context's sink cleared, neither call reaches the fixture's sink, not even to ask.
TEST_F(SinkTest, WithoutASinkNothingIsReported) {
    m_drive.context()->sink = nullptr;
    ReportDiscInDriveSense(m_drive.context());
    ReportScsiError(m_drive.context());
    EXPECT_TRUE(m_drive.sink.reports.empty());
    EXPECT_EQ(m_drive.sink.asked, 0);
}

// The 18 bytes (only the first three nonzero) come out eight per line. Each byte is followed by a
// space and every line, including the short last one of two bytes, ends with a newline. The report
// carries the code passed in.
TEST_F(SinkTest, HexDumpsRunEightBytesALine) {
    const uint8_t data[18] = {0x00, 0x01, 0xAB};
    ReportHexDump(m_drive.context(), data, sizeof data, 8, kMessageHighFrequency);
    ASSERT_EQ(m_drive.sink.reports.size(), 1u);
    EXPECT_EQ(m_drive.sink.reports[0].code, kMessageHighFrequency);
    EXPECT_EQ(m_drive.sink.reports[0].message,
              "00 01 AB 00 00 00 00 00 \n00 00 00 00 00 00 00 00 \n00 00 \n");
}

// The simulated drive returns only 18 bytes although byte 7 declares 0xFF more. GetSenseLength
// reports 18, and the dump stops there instead of running to 32 bytes as in the
// AdditionalLength255 row.
TEST(ReturnedSenseTest, TheDumpStopsAtWhatTheDriveReturned) {
    OpenedDriveFixture drive;
    drive.insert(simdrive::Profile::CdR);
    DriveContext* context = drive.open("DEF-DRV");
    ASSERT_NE(context, nullptr);
    // The fault answers opcode 0x00 with the given raw sense bytes in place of the ones built from
    // kNoMedium.
    simdrive::Fault fault = simdrive::Fault::senseOn(0x00, simdrive::sense::kNoMedium);
    fault.rawSense = fixed(0x70, 0x02, 0xFF, 0x3A, 0x00);
    fault.rawSense.resize(18);
    drive.drive().addFault(fault);
    EXPECT_NE(context->recorder->TestUnitReady(), 0);
    EXPECT_EQ(context->recorder->GetSenseLength(), 18);
    vlmx::IString* text = FormatScsiError(context);
    EXPECT_STREQ(text->getText(), "SCSI_ERROR from [0:0]: NOT READY - MEDIUM NOT PRESENT(2:3A/00)\nDump:\n"
                                  "70 00 02 00 00 00 00 FF \n00 00 00 00 3A 00 00 00 \n00 00 \n");
    text->Release();
}

// sg_decode_sense (sg3-utils) decodes the same sense data independently.
std::string decodedBySg3(const std::vector<uint8_t>& sense, size_t length) {
    // Each byte is appended as " %02x". The 4-byte buffer holds the space, two hex digits and the
    // terminator.
    std::string command = "/usr/bin/sg_decode_sense";
    char byte[4];
    for (size_t i = 0; i < length; ++i) {
        std::snprintf(byte, sizeof byte, " %02x", sense[i]);
        command += byte;
    }
    std::string output;
    // If popen fails, the output stays empty and the later finds fail instead of crashing.
    FILE* pipe = ::popen(command.c_str(), "r");
    char line[256];
    while (pipe && std::fgets(line, sizeof line, pipe))
        output += line;
    if (pipe)
        ::pclose(pipe);
    return output;
}

// Goes through unsigned char because std::toupper is undefined for negative char values other than
// EOF.
std::string upper(std::string text) {
    for (char& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

// Skipped when the tool is absent. Each row's key text, ASC/ASCQ text and progress must appear in
// the tool's uppercased output.
TEST(SenseOracleTest, Sg3DecodesTheSameKeyAndAdditionalSense) {
    if (!std::filesystem::exists("/usr/bin/sg_decode_sense"))
        GTEST_SKIP() << "sg3-utils is not installed";
    const std::vector<std::vector<uint8_t>> rows = {
        fixed(0x70, 0x05, 10, 0x24, 0x00),  fixed(0x70, 0x03, 10, 0x11, 0x00),
        fixed(0x70, 0x06, 10, 0x28, 0x00),  fixed(0x71, 0x01, 10, 0x17, 0x01),
        fixed(0x70, 0x08, 10, 0x64, 0x00),  withProgress(fixed(0x70, 0x02, 10, 0x04, 0x07)),
        descriptor(0x72, 0x02, 0, 0x3A, 0x02), descriptor(0x72, 0x0B, 0, 0x00, 0x06),
        descriptor(0x72, 0x0E, 0, 0x1D, 0x00), fixed(0x70, 0x07, 10, 0x27, 0x00)};
    for (const std::vector<uint8_t>& sense : rows) {
        const DecodedSense ours = DecodeSense(sense.data());
        // Only declaredLength bytes are passed to the tool: 18 for the fixed rows with length 10,
        // and 8 for the descriptor rows with length 0.
        const std::string sg3 = upper(decodedBySg3(sense, static_cast<size_t>(ours.declaredLength)));
        EXPECT_NE(sg3.find("SENSE KEY: " + upper(SenseKeyText(ours.key))), std::string::npos) << sg3;
        // The ASC/ASCQ text is not uppercased here, so it matches only if the table text is
        // already in capitals.
        EXPECT_NE(sg3.find("ADDITIONAL SENSE: " + std::string(AscAscqText(ours.asc, ours.ascq))), std::string::npos)
            << sg3;
        if (ours.progress >= 0) {
            char percent[32];
            // Progress is a fraction of 65536 printed with two decimals, for example 32768 gives
            // "50.00%".
            std::snprintf(percent, sizeof percent, "%.2f%%", ours.progress * 100.0 / 65536);
            EXPECT_NE(sg3.find(percent), std::string::npos) << sg3;
        }
    }
}

}  // namespace
}  // namespace drive_commands::test
