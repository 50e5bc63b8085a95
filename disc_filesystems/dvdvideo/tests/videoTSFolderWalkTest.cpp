#include "disc_filesystems/dvdvideo/videoTSFolderWalk.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "disc_filesystems/dvdvideo/CDVDVideoFolderLayout.h"
#include "dvdTestSupport.h"

using namespace dvdtest;

namespace {

class VideoTSFolderWalkTest : public ::testing::Test {
public:
    void SetUp() override {
        m_folder = std::filesystem::temp_directory_path() /
                   ("dvdwalk-" + std::to_string(::getpid()) + "-" +
                    ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(m_folder);
        std::filesystem::create_directories(m_folder);
    }
    void TearDown() override { std::filesystem::remove_all(m_folder); }

    void write(const std::string& name, const Bytes& bytes) {
        std::ofstream out(m_folder / name, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    // The folder the layout tests use: VIDEO_TS set of 20 sectors, one title
    // set with two title VOBs.
    void writeGoodFolder() {
        const Bytes vmg = makeVmgIfo(2, 20, 2, 1, {{1, 20}});
        const Bytes vts = makeVtsIfo(1, 13, 1, 3);
        write("VIDEO_TS.IFO", vmg);
        write("video_ts.vob", Bytes(3 * 2048 - 100, 0));
        write("VIDEO_TS.BUP", vmg);
        write("VTS_01_0.IFO", vts);
        write("VTS_01_0.VOB", Bytes(2 * 2048, 0));
        write("VTS_01_1.VOB", Bytes(5 * 2048, 0));
        write("VTS_01_2.VOB", Bytes(4 * 2048 - 1, 0));
        write("VTS_01_0.BUP", vts);
        write("README.TXT", Bytes(10, 'x'));
        std::filesystem::create_directories(m_folder / "VTS_02_0.IFO");
    }

    std::filesystem::path m_folder;
};

TEST_F(VideoTSFolderWalkTest, OutcomesOfTheWalk) {
    struct Case {
        const char* what;
        std::function<void(VideoTSFolderWalkTest&)> prepare;
        bool failOpen;
        int32_t code;
        const char* errorLine;
    };
    const Case cases[] = {
        {"good folder", [](VideoTSFolderWalkTest& t) { t.writeGoodFolder(); }, false, 0, nullptr},
        {"no accepted file", [](VideoTSFolderWalkTest& t) { t.write("VTS_01_0.TXT", Bytes(5, 0)); }, false, -220,
         nullptr},
        {"unreadable file", [](VideoTSFolderWalkTest& t) { t.writeGoodFolder(); }, true, -221,
         "could not read file: VIDEO_TS.BUP "},
        {"broken manager IFO", [](VideoTSFolderWalkTest& t) { t.write("VIDEO_TS.IFO", Bytes(100, 0)); }, false,
         -103, "could not read stream"},
        {"broken title set IFO",
         [](VideoTSFolderWalkTest& t) {
             t.writeGoodFolder();
             t.write("VTS_01_0.IFO", makeVtsIfo(301, 400, 0, 0));
         },
         false, -102, "ifo size not correct 301"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(m_folder);
        std::filesystem::create_directories(m_folder);
        c.prepare(*this);
        CRecordingLogger logger;
        CDVDVideoFolderLayout layout(&logger);
        const auto refuse = [](const std::string&) -> vlmx::IReadStream* { return nullptr; };
        const int32_t code = c.failOpen ? feedVideoTSFolder(m_folder.string(), layout, &logger, refuse)
                                        : feedVideoTSFolder(m_folder.string(), layout, &logger);
        EXPECT_EQ(code, c.code);
        if (c.errorLine) {
            EXPECT_TRUE(logger.hasError(c.errorLine)) << (logger.errors.empty() ? "" : logger.errors.back());
        }
    }
    EXPECT_EQ(feedVideoTSFolder((m_folder / "missing").string(), *std::make_unique<CDVDVideoFolderLayout>(), nullptr),
              -220);
}

TEST_F(VideoTSFolderWalkTest, GoodFolderIsFedAndChecked) {
    writeGoodFolder();
    CRecordingLogger logger;
    CDVDVideoFolderLayout layout(&logger);
    ASSERT_EQ(feedVideoTSFolder(m_folder.string(), layout, &logger), 0);
    EXPECT_TRUE(logger.hasInfo("adding file: VTS_01_2.VOB filetype: 1 titleset: 1 part: 2 size: 8191 isoblocksize: 4"));
    EXPECT_TRUE(logger.hasInfo("adding file: video_ts.vob filetype: 1 titleset: 0 part: 0 size: 6044 isoblocksize: 3"));
    // Names are fed without regard to case: VIDEO_TS.BUP before VIDEO_TS.IFO before video_ts.vob.
    std::vector<std::string> added;
    for (const std::string& line : logger.infos)
        if (line.rfind("adding file: ", 0) == 0)
            added.push_back(line.substr(13, line.find(' ', 13) - 13));
    const std::vector<std::string> expected = {"VIDEO_TS.BUP", "VIDEO_TS.IFO", "video_ts.vob", "VTS_01_0.BUP",
                                               "VTS_01_0.IFO", "VTS_01_0.VOB", "VTS_01_1.VOB", "VTS_01_2.VOB"};
    EXPECT_EQ(added, expected);
    ASSERT_TRUE(layout.check());
    EXPECT_EQ(layout.getStartSector(CDVDVideoFolderLayout::kVob, 1, 2), 28);
    EXPECT_EQ(layout.getEndSector(), 33);
}

}  // namespace
