// The problem guide's page addresses, summary and error classification, the
// process list's document and the internet helper's host over the local
// helper library.

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <filesystem>
#include <unistd.h>

#include "servicesTestSupport.h"
#include "vexcda/services/CCrvInetHelper.h"
#include "vexcda/services/CCrvInetManager.h"
#include "vexcda/services/CProblemGuide.h"
#include "vexcda/services/CProcessList.h"
#include "vexcda/services/textConversion.h"

namespace {

using namespace services_test;

// Problem pages exist only for numbers 0 to 14, so 15 and -1 answer empty. The list page joins the
// numbers with commas in the order given, without sorting them.
TEST(ProblemGuide, PagesAndSummary) {
    CProblemGuide guide;
    EXPECT_EQ(guide.GetProblemPage(0).str(), u"problem/0");
    EXPECT_EQ(guide.GetProblemPage(14).str(), u"problem/14");
    EXPECT_EQ(guide.GetProblemPage(15).str(), u"");
    EXPECT_EQ(guide.GetProblemPage(-1).str(), u"");
    EXPECT_EQ(guide.GetProblemsPage({8, 12, 3}).str(), u"problems/8,12,3");
    EXPECT_EQ(guide.GetProblemsPage({}).str(), u"problems/");
    // The summary lists only numbers that have a known title; 99 has none, so no line starting
    // with "99." appears.
    const std::u16string summary = guide.GetProblemsSummary({8, 99, 12}).str();
    // rfind with position 0 tests that the summary begins with its heading.
    EXPECT_EQ(summary.rfind(u"Troubleshooting: List of occurred Problems\n", 0), 0u);
    EXPECT_NE(summary.find(u"8. Buffer underrun\n"), std::u16string::npos);
    EXPECT_NE(summary.find(u"12. Verification failed\n"), std::u16string::npos);
    EXPECT_EQ(summary.find(u"99."), std::u16string::npos);
    EXPECT_EQ(CProblemGuide::GetWindowOpenedText().str(),
              u"The troubleshooting window is now visible. Please use it for further assistance.");
}

TEST(ProblemGuide, ErrorsAreClassifiedByCodeAndDriveErrorsBySense) {
    CProblemGuide guide;
    using S = CProblemGuide::SenseValues;
    // Pairs an error code and the drive's sense values with the problem id expected for them.
    struct Case {
        int code;
        S sense;
        int problem;
    };
    // Some codes map to one problem whatever the sense. Code -25 is decided by its sense and falls
    // back to a write error when there is none.
    const Case cases[] = {
        {-75, {3, 0x11, 0}, 12},  // verify failed, whatever the sense
        {-55, {}, 8},
        {-74, {2, 0x3A, 0}, CProblemGuide::NO_DISC},
        {-71, {5, 0x73, 0x03}, CProblemGuide::POWER_CALIBRATION},
        {-70, {5, 0x30, 0x05}, CProblemGuide::DISC_INCOMPATIBLE},
        {-69, {5, 0x21, 0}, CProblemGuide::DISC_FULL},
        {-68, {3, 0x0C, 0}, CProblemGuide::WRITE_ERROR},
        {-25, {4, 0x44, 0}, CProblemGuide::DRIVE_HARDWARE},
        {-25, {3, 0x02, 0}, CProblemGuide::DISC_DAMAGED},
        {-25, {}, CProblemGuide::WRITE_ERROR},
        {-72, {4, 0x44, 0}, CProblemGuide::GENERAL_ERROR},  // erase is no drive write error here
        {-89, {}, CProblemGuide::NO_DISC},
        {0, {}, CProblemGuide::GENERAL_ERROR},
    };
    for (const Case& c : cases) {
        // The first argument stays 0 in every case; only the code and the sense vary.
        EXPECT_EQ(guide.GetProblemIdForError(0, c.code, c.sense), c.problem) << c.code;
    }
    // Without a properties object there is no sense, and -74 then answers a write error instead of
    // the no-disc answer its sense gave above.
    EXPECT_EQ(guide.GetProblemIdForError(0, -74, static_cast<vlmx::IProperties*>(nullptr)),
              CProblemGuide::WRITE_ERROR);
}

TEST(ProcessList, OneProcessElementPerProcessIncludingThisOne) {
    CProcessList list;
    // The list cannot be empty while this test process itself runs.
    ASSERT_FALSE(list.GetProcesses().empty());
    TiXmlDocument parsed;
    parsed.Parse(list.GetSystemInfoXml().c_str());
    ASSERT_FALSE(parsed.Error());
    EXPECT_STREQ(parsed.RootElement()->Value(), "system-info");
    bool foundSelf = false;
    int count = 0;
    // Counts the process elements and looks for this process's id, showing that the document
    // mirrors the list.
    for (const TiXmlElement* process = parsed.RootElement()->FirstChildElement("process"); process;
         process = process->NextSiblingElement("process")) {
        ++count;
        foundSelf = foundSelf || std::string(process->Attribute("id")) == std::to_string(getpid());
    }
    EXPECT_EQ(count, int(list.GetProcesses().size()));
    EXPECT_TRUE(foundSelf);
    // A hand-made name with quotes, angle brackets and an ampersand checks that attributes are
    // escaped: the document still parses and the name comes back unchanged.
    CProcessList odd({{7, 1, "a \"<b>\" & c"}});
    TiXmlDocument oddParsed;
    oddParsed.Parse(odd.GetSystemInfoXml().c_str());
    ASSERT_FALSE(oddParsed.Error());
    EXPECT_STREQ(oddParsed.RootElement()->FirstChildElement("process")->Attribute("name"), "a \"<b>\" & c");
}

TEST(CrvInetHelper, TheManagerOverTheLocalHelperOutlivesTheHelper) {
    TempFolder folder;
    CCrvInetHelper helper;
    // Before init there is no manager.
    EXPECT_EQ(helper.GetManager(), nullptr);
    EXPECT_TRUE(helper.hasMenuItem(9));  // no helper: nothing refused
    // An empty log folder makes init fail; only a given folder lets it succeed and create the
    // manager.
    EXPECT_FALSE(helper.init(u"Corvane Olvera 23", u"23.0.3", u"en", u""));
    ASSERT_TRUE(helper.init(u"Corvane Olvera 23", u"23.0.3", u"en", FromUtf8(folder.file("log"))));
    EXPECT_TRUE(helper.hasMenuItem(9));
    // Once initialised, the helper decides menu items: 9 is offered and 11 is not.
    EXPECT_FALSE(helper.hasMenuItem(11));
    CCrvInetManager* manager = helper.GetManager();
    ASSERT_NE(manager, nullptr);
    // close starts true so the call visibly sets it to false.
    bool close = true;
    EXPECT_TRUE(manager->cinet_CanContactSupport(close));
    EXPECT_FALSE(close);
    // The display version is passed through unchanged.
    EXPECT_EQ(manager->cinet_GetProductDisplayVersion(u"23.0.3").str(), u"23.0.3");
    // The log folder comes back with a trailing slash added.
    EXPECT_EQ(manager->GetLogFolder().str(), FromUtf8(folder.file("log") + "/").str());
    writeFile(folder.file("report.xml"), "<problem-report/>");
    writeFile(folder.file("slave.log"), "crash");
    // The helper shuts down before the report is sent, and the manager it handed out is used and
    // released only afterwards.
    helper.Shutdown();
    manager->cinet_ProblemReportSetReport(FromUtf8(folder.file("report.xml")));
    // The attachment is given as a file URL, while the report itself is a plain path.
    manager->cinet_ProblemReportAddFile(FromUtf8("file://" + folder.file("slave.log")));
    manager->cinet_ProblemReportSend();
    manager->Release();
    // Sending writes a numbered zip into the log folder; as the first report this one gets 0001.
    EXPECT_TRUE(std::filesystem::exists(folder.file("log/problemreport_0001.zip")));
}

} // namespace
