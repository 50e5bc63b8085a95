// The library's settings files: where they lie, how their values read, and
// that writes go to the user's copy and never to the program's folder.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "driveTestSupport.h"
#include "drive_commands/recorder_library/IniFile.h"
#include "drive_commands/recorder_library/ProfileFile.h"

namespace drive_commands::test {
namespace {

// Provides the data and settings folders each test reads and writes.
class ProfileFileTest : public testing::Test {
protected:
    LibraryFilesFixture m_files;
};

// Backslashes become '/'. The shipped copy lies below the data folder and the user copy below the
// settings folder. The second argument supplies the extension when the path has none, and .INI is
// used when both are missing.
TEST_F(ProfileFileTest, RelativePathsLieBelowTheDataAndTheSettingsFolder) {
    ProfileFile catalogue;
    catalogue.Locate("MSG\\SCSI.MSG", nullptr);
    EXPECT_EQ(catalogue.ShippedPath(), m_files.folders().data + "/MSG/SCSI.MSG");
    EXPECT_EQ(catalogue.UserPath(), m_files.folders().settings + "/MSG/SCSI.MSG");
    ProfileFile reader;
    reader.Locate("MSG\\CDROM", ".MSG");
    EXPECT_EQ(reader.UserPath(), m_files.folders().settings + "/MSG/CDROM.MSG");
    ProfileFile plain;
    plain.Locate("settings", nullptr);
    EXPECT_EQ(plain.UserPath(), m_files.folders().settings + "/settings.INI");
}

// A null path takes the running executable, read through /proc/self/exe, and replaces its
// extension. The user copy then lies directly in the settings folder.
TEST_F(ProfileFileTest, AnEmptyPathNamesTheExecutableWithTheDefaultExtension) {
    ProfileFile file;
    file.Locate(nullptr, ".MSG");
    const std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe");
    EXPECT_EQ(file.ShippedPath(), std::filesystem::path(executable).replace_extension(".MSG").string());
    EXPECT_EQ(std::filesystem::path(file.UserPath()).parent_path().string(), m_files.folders().settings);
}

// Section and key names match without regard to case. Surrounding blanks and enclosing double
// quotes are stripped from values. A missing key or a null section reads as an empty string, not
// as null. After a write, the new value reads back while the section's other keys read as before.
TEST_F(ProfileFileTest, ReadsTheUsersCopyBeforeTheShippedOne) {
    m_files.writeCatalogue("[ERROR]\nUSER_BREAK = Cancelled \nFILE_INVALID=\"Quoted text\"\n");
    ProfileFile catalogue;
    catalogue.Locate(kCataloguePath, nullptr);
    EXPECT_STREQ(catalogue.ReadString("error", "user_break"), "Cancelled");
    EXPECT_STREQ(catalogue.ReadString("ERROR", "FILE_INVALID"), "Quoted text");
    EXPECT_STREQ(catalogue.ReadString("ERROR", "MISSING"), "");
    EXPECT_STREQ(catalogue.ReadString(nullptr, "USER_BREAK"), "");
    catalogue.WriteString("ERROR", "USER_BREAK", "Stopped");
    EXPECT_STREQ(catalogue.ReadString("ERROR", "USER_BREAK"), "Stopped");
    EXPECT_STREQ(catalogue.ReadString("ERROR", "FILE_INVALID"), "Quoted text");
}

// The write lands in the user copy, and the shipped file stays byte for byte the same.
TEST_F(ProfileFileTest, WritesNeverTouchTheShippedFile) {
    m_files.writeCatalogue("[READER]\nOLD=1;2\n");
    const std::string shipped = readFile(m_files.folders().data + "/MSG/SCSI.MSG");
    ProfileFile catalogue;
    catalogue.Locate(kCataloguePath, nullptr);
    catalogue.WriteString("READER", "NEWDRIVE", "0;0");
    EXPECT_EQ(readFile(m_files.folders().data + "/MSG/SCSI.MSG"), shipped);
    EXPECT_EQ(ReadIniValue(catalogue.UserPath(), "READER", "NEWDRIVE"), "0;0");
}

// WriteText stores each line feed as '#', and reading does not turn it back. WriteNumber stores
// signed decimal text.
TEST_F(ProfileFileTest, LineFeedsAreWrittenAsHashes) {
    ProfileFile file;
    file.Locate(kReaderSettingsPath, kReaderSettingsExtension);
    ProfileEntry(file, "DRIVE", "TEXT").WriteText("first line\nsecond line");
    char text[64];
    ProfileEntry(file, "DRIVE", "TEXT").Read(text, sizeof text);
    EXPECT_STREQ(text, "first line#second line");
    ProfileEntry(file, "DRIVE", "NUMBER").WriteNumber(-216);
    EXPECT_STREQ(file.ReadString("DRIVE", "NUMBER"), "-216");
}

// Section and key lookups ignore case, but a replaced key takes the spelling of the write, so B=2
// becomes b=20. A new key goes after the section's last key and before its blank line, and a new
// section goes at the end of the file. Comment lines and CRLF endings are kept. A missing key or a
// missing file reads as nullopt.
TEST(IniFileTest, AWriteReplacesOneValueAndKeepsEveryOtherLine) {
    TempFolder folder;
    const std::string path = folder.file("a.ini");
    WriteFileReplacing(path, "; comment\r\n[One]\r\nA=1\r\nB=2\r\n\r\n[Two]\r\nA=3\r\n");
    ASSERT_TRUE(WriteIniValue(path, "one", "b", "20"));
    ASSERT_TRUE(WriteIniValue(path, "One", "C", "30"));
    ASSERT_TRUE(WriteIniValue(path, "Three", "D", "4"));
    EXPECT_EQ(readFile(path), "; comment\r\n[One]\r\nA=1\r\nb=20\r\nC=30\r\n\r\n[Two]\r\nA=3\r\n[Three]\r\nD=4\r\n");
    EXPECT_EQ(ReadIniValue(path, "TWO", "a"), "3");
    EXPECT_EQ(ReadIniValue(path, "Two", "B"), std::nullopt);
    EXPECT_EQ(ReadIniValue(folder.file("missing.ini"), "One", "A"), std::nullopt);
}

// The parent of the target path is a regular file, so the folder cannot be created and the write
// reports failure.
TEST(IniFileTest, AFileInAFolderThatCannotBeMadeIsNotWritten) {
    TempFolder folder;
    WriteFileReplacing(folder.file("plain"), "x");
    EXPECT_FALSE(WriteIniValue(folder.file("plain/below.ini"), "S", "K", "V"));
}

}  // namespace
}  // namespace drive_commands::test
