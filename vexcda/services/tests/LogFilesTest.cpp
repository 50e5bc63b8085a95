// Log files, temporary files and the used-feature log: crash numbering over
// whatever already lies in the log folder, the replaced temporary report,
// temporary files recorded across runs, the feature and start texts.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <memory>
#include <set>
#include <thread>
#include <vector>

#include <registry/registry.h>
#include <tinyxml.h>

#include "servicesTestSupport.h"
#include "vexcda/services/CLogFileManager.h"
#include "vexcda/services/CTempFileContainer.h"
#include "vexcda/services/CUsedFeatureLogger.h"
#include "vexcda/services/textConversion.h"

namespace {

using namespace services_test;

// A deleter that calls Release instead of delete, for objects the tests create with new.
template <typename T>
struct Released {
    void operator()(T* object) const { object->Release(); }
};
template <typename T>
using Held = std::unique_ptr<T, Released<T>>;

std::string written(CLogFileManager& manager, int kind, const std::string& content) {
    CString path;
    std::unique_ptr<CFile> file(manager.open(kind, &path));
    if (!file) return "<none>";
    file->Write(content.data(), UINT(content.size()));
    file->Close();
    return std::filesystem::path(ToUtf8(path)).filename().string();
}

// Crash logs and crash reports share one number sequence. Tracing the setup, 1, 2, 4 and 5 are
// taken, while crashlog_12.txt (not four digits) and the ".bak" name take nothing. The first log
// therefore gets 3, the report gets 6, the next log gets 7, and 8 is free afterwards.
TEST(LogFiles, CrashFilesTakeTheLowestNumberNeitherNameHas) {
    TempFolder folder;
    const std::string log = folder.file("log") + "/";
    // Files of any size and other names; a folder and a dangling link take
    // their numbers too.
    writeFile(log + "crashlog_0001.txt", "");
    writeFile(log + "crashreport_0002.xml", std::string(100000, 'x'));
    std::filesystem::create_directories(log + "crashlog_0004.txt");
    std::filesystem::create_symlink(log + "nowhere", log + "crashreport_0005.xml");
    writeFile(log + "crashlog_12.txt", "x");
    writeFile(log + "crashreport_0003.xml.bak", "x");
    Held<CLogFileManager> manager(new CLogFileManager(FromUtf8(folder.file("log"))));
    EXPECT_EQ(written(*manager, CLogFileManager::KIND_CRASH_LOG, "one"), "crashlog_0003.txt");
    EXPECT_EQ(written(*manager, CLogFileManager::KIND_CRASH_REPORT, "two"), "crashreport_0006.xml");
    EXPECT_EQ(written(*manager, CLogFileManager::KIND_CRASH_LOG, "three"), "crashlog_0007.txt");
    // The existing report keeps its full size; opening new files does not touch it.
    EXPECT_EQ(readFile(log + "crashreport_0002.xml").size(), 100000u);
    EXPECT_EQ(readFile(log + "crashlog_0003.txt"), "one");
    EXPECT_EQ(CLogFileManager::FindFreeCrashNumber(FromUtf8(log)), 8);
}

// Eight threads open files of kinds 0 and 1 at the same time. Every number part must differ, so
// choosing a number and creating the file must not race.
TEST(LogFiles, ParallelCrashFilesNeverShareANumber) {
    TempFolder folder;
    Held<CLogFileManager> manager(new CLogFileManager(FromUtf8(folder.file("log"))));
    std::vector<std::string> names(8);
    std::vector<std::thread> threads;
    for (size_t i = 0; i < names.size(); ++i) {
        threads.emplace_back([&, i] { names[i] = written(*manager, int(i % 2), std::to_string(i)); });
    }
    for (auto& thread : threads) thread.join();
    std::set<std::string> numbers;
    // Taking 5 characters from the "_" gives the underscore and four digits: "crashlog_0003.txt"
    // gives "_0003".
    for (const std::string& name : names) numbers.insert(name.substr(name.find('_'), 5));
    EXPECT_EQ(numbers.size(), names.size());
}

// When numbers 1 to 999 are all taken, no crash log can be opened, so the test expects nothing
// above 999 to be used. A manager with an empty folder opens no temporary report.
TEST(LogFiles, AllNumbersTakenOrNoFolderGiveNoFile) {
    TempFolder folder;
    const std::string log = folder.file("log") + "/";
    for (int number = 1; number <= 999; ++number) {
        char name[32];
        // Odd numbers become logs and even numbers reports: 1 gives crashlog_0001.txt and 2 gives
        // crashreport_0002.xml.
        std::snprintf(name, sizeof name, number % 2 ? "crashlog_%04d.txt" : "crashreport_%04d.xml", number);
        writeFile(log + name, "");
    }
    Held<CLogFileManager> manager(new CLogFileManager(FromUtf8(log)));
    EXPECT_EQ(manager->open(CLogFileManager::KIND_CRASH_LOG), nullptr);
    Held<CLogFileManager> none(new CLogFileManager(CString()));
    EXPECT_EQ(none->open(CLogFileManager::KIND_TEMPORARY_REPORT), nullptr);
}

// Kinds 2 and 3 both write temp-log_0001.xml. A symbolic link already at that name is replaced
// rather than written through, so the outside file keeps "keep" and the log holds the later write.
TEST(LogFiles, TheTemporaryReportIsReplacedNeverALinkTarget) {
    TempFolder folder;
    const std::string log = folder.file("log") + "/";
    writeFile(folder.file("outside.txt"), "keep");
    std::filesystem::create_directories(log);
    std::filesystem::create_symlink(folder.file("outside.txt"), log + "temp-log_0001.xml");
    Held<CLogFileManager> manager(new CLogFileManager(FromUtf8(log)));
    for (int kind : {2, 3}) {
        EXPECT_EQ(written(*manager, kind, "report " + std::to_string(kind)), "temp-log_0001.xml");
    }
    EXPECT_EQ(readFile(log + "temp-log_0001.xml"), "report 3");
    EXPECT_EQ(readFile(folder.file("outside.txt")), "keep");
}

// Records are REG_DWORD values under the TempFiles key, each named by a file path. Processing
// deletes recorded files, leaves unrecorded ones alone, and neither removes nor follows a recorded
// link. It also clears the records, so the second pass deletes nothing.
TEST(TempFiles, RecordedFilesOfAnEarlierRunAreDeletedOnce) {
    TempUserFolders folders;
    writeFile(folders.file("tmp/a.wav"), "a");
    writeFile(folders.file("tmp/kept.wav"), "k");
    writeFile(folders.file("outside.txt"), "o");
    std::filesystem::create_symlink(folders.file("outside.txt"), folders.file("tmp/link.wav"));
    // An earlier run that ended early left its records.
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, u"Software\\Corvane\\Corvane Olvera 23\\TempFiles", 0, nullptr, 0,
                              KEY_ALL_ACCESS, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    for (const char* name : {"tmp/a.wav", "tmp/link.wav"}) {
        const DWORD one = 1;
        // 4 is the byte size of the DWORD.
        RegSetValueExW(key, FromUtf8(folders.file(name)), 0, REG_DWORD, reinterpret_cast<const BYTE*>(&one), 4);
    }
    RegCloseKey(key);
    Held<CTempFileContainer> container(new CTempFileContainer);
    container->ProcessRecordedFiles();
    EXPECT_FALSE(std::filesystem::exists(folders.file("tmp/a.wav")));
    EXPECT_TRUE(std::filesystem::exists(folders.file("tmp/kept.wav")));
    EXPECT_TRUE(std::filesystem::is_symlink(folders.file("tmp/link.wav")));
    EXPECT_EQ(readFile(folders.file("outside.txt")), "o");
    // The records are gone: a new file of the old name survives the next clean-up.
    writeFile(folders.file("tmp/a.wav"), "new");
    Held<CTempFileContainer>(new CTempFileContainer)->ProcessRecordedFiles();
    EXPECT_TRUE(std::filesystem::exists(folders.file("tmp/a.wav")));
}

// A file added to the container is deleted when the container is released. SetFolder keeps exactly
// one trailing "/", and leaves "" as "" and "/" as "/".
TEST(TempFiles, FilesStillHeldAreDeletedAtTheEndAndTheFolderHasOneSlash) {
    TempUserFolders folders;
    writeFile(folders.file("held.wav"), "h");
    {
        Held<CTempFileContainer> container(new CTempFileContainer);
        container->AddFile(FromUtf8(folders.file("held.wav")));
        EXPECT_TRUE(container->HasFile(FromUtf8(folders.file("held.wav"))));
        for (const auto& [given, kept] : std::vector<std::pair<std::u16string, std::u16string>>{
                 {u"/tmp/x", u"/tmp/x/"}, {u"/tmp/x///", u"/tmp/x/"}, {u"", u""}, {u"/", u"/"}}) {
            container->SetFolder(CString(given));
            EXPECT_EQ(container->GetFolder().str(), kept);
        }
    }
    // Checked after the block ends, once Held has called Release.
    EXPECT_FALSE(std::filesystem::exists(folders.file("held.wav")));
}

// Two "burn" calls give count "2", and a name with quotes and angle brackets survives the XML
// round trip. The start comes back with mode and kind as decimal text, submode as eight-digit hex,
// and a time attribute.
TEST(UsedFeatures, FeatureAndStartTextsAreSystemInfoDocuments) {
    Held<vxcda::CUsedFeatureLogger> logger(new vxcda::CUsedFeatureLogger);
    logger->LogFeature("burn");
    logger->LogFeature("burn");
    logger->LogFeature("copy \"<disc>\"");
    logger->LogStart(1, 2, 0x80000001u);
    TiXmlDocument features;
    features.Parse(logger->GetFeatureText().c_str());
    ASSERT_FALSE(features.Error());
    ASSERT_STREQ(features.RootElement()->Value(), "system-info");
    const TiXmlElement* entry = features.RootElement()->FirstChildElement("entry");
    ASSERT_NE(entry, nullptr);
    EXPECT_STREQ(entry->Attribute("name"), "burn");
    EXPECT_STREQ(entry->Attribute("count"), "2");
    // Expects "burn" to come before the quoted name in entry order.
    EXPECT_STREQ(entry->NextSiblingElement("entry")->Attribute("name"), "copy \"<disc>\"");
    TiXmlDocument starts;
    starts.Parse(logger->GetStartText().c_str());
    ASSERT_FALSE(starts.Error());
    const TiXmlElement* start = starts.RootElement()->FirstChildElement("entry");
    ASSERT_NE(start, nullptr);
    EXPECT_STREQ(start->Attribute("mode"), "1");
    EXPECT_STREQ(start->Attribute("kind"), "2");
    EXPECT_STREQ(start->Attribute("submode"), "0x80000001");
    EXPECT_NE(start->Attribute("time"), nullptr);
}

} // namespace
