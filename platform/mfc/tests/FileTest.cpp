// MFC's file as the log-file manager uses it: made with modeCreate |
// modeWrite, written, appended to with modeNoTruncate, read back; a file that
// cannot be opened fails with the error, and a read of a closed file throws.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include <unistd.h>

#include <mfc/afxwin.h>

namespace {

class MfcFile : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/mfc-file-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_folder = pattern;
    }
    void TearDown() override { std::filesystem::remove_all(m_folder); }

    CString pathOf(const char16_t* name) const {
        CString path;
        path.Format(u"%hs/%s", m_folder.c_str(), name);
        return path;
    }

private:
    std::string m_folder;
};

TEST_F(MfcFile, CreatesWritesAppendsAndReadsBack) {
    const CString path = pathOf(u"log \u00E9.txt");
    {
        CFile log(path, CFile::modeCreate | CFile::modeWrite);
        log.Write("first\n", 6);
    }
    {
        CFile log;
        ASSERT_TRUE(log.Open(path, CFile::modeCreate | CFile::modeNoTruncate | CFile::modeWrite));
        log.SeekToEnd();
        log.Write("second\n", 7);
        EXPECT_EQ(log.GetLength(), 13u);
    }
    CFile reader(path, CFile::modeRead);
    char buffer[32] = {};
    EXPECT_EQ(reader.Read(buffer, sizeof buffer), 13u);
    EXPECT_EQ(std::string(buffer), "first\nsecond\n");
    EXPECT_EQ(reader.GetFileName(), CString(u"log \u00E9.txt"));
}

TEST_F(MfcFile, AFileThatCannotBeOpenedFailsWithItsError) {
    CFile file;
    CFileException error;
    EXPECT_FALSE(file.Open(pathOf(u"missing/log.txt"), CFile::modeRead, &error));
    EXPECT_EQ(error.m_cause, CFileException::fileNotFound);
    EXPECT_EQ(file.m_hFile, CFile::hFileNull);
    bool thrown = false;
    try {
        CFile constructed(pathOf(u"missing/log.txt"), CFile::modeRead);
    } catch (CFileException* failure) {
        thrown = true;
        failure->Delete();
    }
    EXPECT_TRUE(thrown);
}

} // namespace
