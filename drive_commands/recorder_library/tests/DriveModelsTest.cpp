// Drive model numbers from the identification list and from the registry.

#include <gtest/gtest.h>

#include "driveTestSupport.h"
#include "drive_commands/recorder_library/driveModels.h"

namespace drive_commands::test {
namespace {

// One identification text together with the model number that ModelOfIdentification must return
// for it.
struct IdentificationRow {
    const char* identification;
    int32_t model;
};

// The exact name and the same name with a suffix character both give 29. The lower-case Sony text
// still gives 63, so matching ignores case. DVR1700A matches, but the same text with one more
// character gives 999. The XYZ text gives 14 like the Philips one, so a product part can match
// under any vendor. The 9100ei line wins over the general HP line.
TEST(DriveModelsTest, TheFirstMatchingLineOfTheListDecides) {
    const IdentificationRow rows[] = {
        {"YAMAHA  CRW4001", 29},
        {"YAMAHA  CRW4001c", 29},
        {"YAMAHA  CRW4001t", 29},
        {"HP      CD-Writer+ 9100ei", 49},
        {"TEAC    CD-W512EB", 50},
        {"HP      ANYTHING ELSE", 9},
        {"SONY    DRIVE", 5},
        {"SAMSUNG CD-R SOMETHING", 25},
        {"sony    cd-rw  crx200e", 63},
        {"NEC,DVD-ROM DVR1700A", 31},
        {"NEC,DVD-ROM DVR1700AX", 999},
        {"PHILIPS CDD2600", 14},
        {"GRUNDIG NEWDRIVE", 9},
        {"XYZ     CDD2600", 14},
        {"SIMDRIVE BD-RE SIM", 999},
        {"", 999},
    };
    for (const IdentificationRow& row : rows)
        EXPECT_EQ(ModelOfIdentification(row.identification), row.model) << row.identification;
}

// "TEAC" begins several registry names and yields 56, the highest of them, while "teac55s" in
// lower case narrows the match to 30. The empty name begins every name and so yields 73, the
// highest. A name that matches nothing gives 999.
TEST(DriveModelsTest, ARegistryNameSelectsTheHighestNumberThatBeginsWithIt) {
    EXPECT_EQ(ModelOfRegistryName("TEAC"), 56);
    EXPECT_EQ(ModelOfRegistryName("teac55s"), 30);
    EXPECT_EQ(ModelOfRegistryName(""), 73);
    EXPECT_EQ(ModelOfRegistryName("IMS2000"), 9);
    EXPECT_EQ(ModelOfRegistryName("PIONEER"), 6);
    EXPECT_EQ(ModelOfRegistryName("NOSUCHNAME"), 999);
}

// Model numbers 0, 16 and 73 have their own names. Number 7, anything above 73, and -2 fall back
// to DEFAULTDRV, while -1 alone gives an empty string.
TEST(DriveModelsTest, DriverNamesFollowTheModelTable) {
    EXPECT_STREQ(DriverNameOf(0), "DEFAULTDRV");
    EXPECT_STREQ(DriverNameOf(16), "YAMAHACDR400");
    EXPECT_STREQ(DriverNameOf(73), "PHILIPS_PCRW1208");
    EXPECT_STREQ(DriverNameOf(7), "DEFAULTDRV");
    EXPECT_STREQ(DriverNameOf(74), "DEFAULTDRV");
    EXPECT_STREQ(DriverNameOf(999), "DEFAULTDRV");
    EXPECT_STREQ(DriverNameOf(-2), "DEFAULTDRV");
    EXPECT_STREQ(DriverNameOf(-1), "");
}

// Each key under the driver settings root is named by an identification, and its Device value is
// resolved through ModelOfRegistryName. TEAC turns the list's 999 into 56, and an unknown name
// overrides the list's 29 with 999. A key without a Device value, a key whose value is 70
// characters long, and an identification with no key all leave the list's answer in place.
TEST(DriveModelsTest, TheRegistryOverridesTheList) {
    LibraryFilesFixture files;
    files.writeMachineHive("[SOFTWARE\\Corvane\\DRIVER1\\SIMDRIVE BD-RE SIM]\n\"Device\"=\"TEAC\"\n"
                           "[SOFTWARE\\Corvane\\DRIVER1\\YAMAHA  CRW4001]\n\"Device\"=\"UNKNOWNNAME\"\n"
                           "[SOFTWARE\\Corvane\\DRIVER1\\HP      CD-Writer+ 9100ei]\n\"Other\"=\"TEAC\"\n"
                           "[SOFTWARE\\Corvane\\DRIVER1\\SONY    LONG]\n\"Device\"=\"" +
                           std::string(70, 'A') + "\"\n");
    EXPECT_EQ(IdentifyDriveModel("SIMDRIVE BD-RE SIM"), 56);
    EXPECT_EQ(IdentifyDriveModel("YAMAHA  CRW4001"), 999);
    EXPECT_EQ(IdentifyDriveModel("HP      CD-Writer+ 9100ei"), 49) << "no value: the list decides";
    EXPECT_EQ(IdentifyDriveModel("SONY    LONG"), 5) << "a value over 128 bytes: the list decides";
    EXPECT_EQ(IdentifyDriveModel("TEAC    CD-W512EB"), 50);
}

// Identifications containing a ".." step or a control character yield an empty key. Any other
// identification, blanks included, is appended below the root as a UTF-16 string.
TEST(DriveModelsTest, AnIdentificationThatCannotNameAKeySkipsTheRegistry) {
    EXPECT_TRUE(DriveSettingsKey("VENDOR\\..\\OTHER").empty());
    EXPECT_TRUE(DriveSettingsKey(std::string("VEND\x01R", 6)).empty());
    EXPECT_EQ(DriveSettingsKey("A B"), u"SOFTWARE\\Corvane\\DRIVER1\\A B");
}

// Vendor and product fields from the inquiry data are joined, and trailing blanks are removed. Two
// empty fields give an empty identification.
TEST(DriveModelsTest, TheIdentificationIsTheInquiryTextWithoutTrailingBlanks) {
    const std::vector<uint8_t> data = inquiryData("HL-DT-ST", "DVDRAM GH24NSD1");
    EXPECT_EQ(IdentificationOf(data.data()), "HL-DT-STDVDRAM GH24NSD1");
    EXPECT_EQ(IdentificationOf(inquiryData("", "").data()), "");
}

}  // namespace
}  // namespace drive_commands::test
