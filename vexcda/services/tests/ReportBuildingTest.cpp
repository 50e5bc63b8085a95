// Whole reports: the header a build writes (replaced on every build),
// sections replaced by id whether their text parsed or not, the report
// written into a file and read back, the framework's exceptions as errors.

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <memory>
#include <string>

#include <mfc/CFile.h>

#include "peru/CException.h"
#include "servicesTestSupport.h"
#include "vexcda/services/CProblemReportDocument.h"
#include "vexcda/services/CheckControlledFolderAccess.h"
#include "vexcda/services/textConversion.h"

namespace {

using namespace services_test;

// Counts direct children of one name, to tell that a section was replaced and not added again.
int countChildren(const TiXmlElement* root, const char* name) {
    int count = 0;
    for (const TiXmlElement* child = root->FirstChildElement(name); child; child = child->NextSiblingElement(name)) {
        ++count;
    }
    return count;
}

TEST(ReportBuilding, BuildingTwiceKeepsOneHeaderAndOneSectionPerId) {
    CProblemReportDocument report;
    // The header fields come back as elements such as product and version.
    report.SetReportHeader({"Corvane Olvera 23", "23.0.3", "en", "/opt/olvera23/", "/home/u/log/", "Linux"});
    report.AddLog("first");
    // Building twice with the same sections must leave one header, holding the later description,
    // and one section per id.
    for (const char* description : {"first build", "second build"}) {
        report.SetSystemInfo("<system-info><os/></system-info>", "vxcdau", false);
        // Text that does not parse is kept as invalid-system-info under the same id.
        report.SetSystemInfo("<not xml", "vlmx", false);
        report.SetSystemInfo("<formats/>", "mp3acm", true);
        report.SetLogfileInfo("<logfile-info/>", "logfiles", false);
        // BuildReport rewrites the header each time, taking its description and title from these
        // arguments.
        report.BuildReport(FromUtf8(description), u"Exception Report Corvane Olvera 23");
    }
    // An unwrapped text of another root name is still found by its id.
    report.SetSystemInfo("<vlmx-info/>", "engine", false);
    report.SetSystemInfo("<vlmx-info/>", "engine", false);
    // A section that parses now replaces its unparsed forerunner, and back.
    report.SetSystemInfo("<system-info/>", "vlmx", false);
    report.SetSystemInfo("still <not xml", "vlmx", false);
    TiXmlDocument parsed;
    parsed.Parse(report.GetXmlText().c_str());
    ASSERT_FALSE(parsed.Error());
    const TiXmlElement* root = parsed.RootElement();
    EXPECT_EQ(countChildren(root, "report-header"), 1);
    // The header is placed as the root's first child, ahead of the sections and the log.
    EXPECT_EQ(root->FirstChildElement()->ValueStr(), "report-header");
    const TiXmlElement* header = root->FirstChildElement("report-header");
    EXPECT_STREQ(header->FirstChildElement("description")->GetText(), "second build");
    EXPECT_STREQ(header->FirstChildElement("title")->GetText(), "Exception Report Corvane Olvera 23");
    EXPECT_STREQ(header->FirstChildElement("product")->GetText(), "Corvane Olvera 23");
    EXPECT_STREQ(header->FirstChildElement("version")->GetText(), "23.0.3");
    // Repeated ids count once: the four ids leave three parsed sections and one unparsed one.
    EXPECT_EQ(countChildren(root, "system-info"), 3);
    EXPECT_EQ(countChildren(root, "invalid-system-info"), 1);
    EXPECT_EQ(countChildren(root, "logfile-info"), 1);
    // The unparsed section holds the latest text as plain text.
    EXPECT_STREQ(root->FirstChildElement("invalid-system-info")->GetText(), "still <not xml");
    // The wrapped section holds the parsed root inside its own element.
    for (const TiXmlElement* info = root->FirstChildElement("system-info"); info;
         info = info->NextSiblingElement("system-info")) {
        if (std::string(info->Attribute("id")) == "mp3acm") {
            EXPECT_NE(info->FirstChildElement("formats"), nullptr);
        }
    }
    // Entries added before building stay in the log.
    EXPECT_NE(root->FirstChildElement("report-log")->FirstChildElement("log"), nullptr);
}

TEST(ReportBuilding, WriteToGivesTheWholeDocumentWithItsDeclaration) {
    TempFolder folder;
    CProblemReportDocument report;
    report.AddError("exception in vxcdau:");
    // Non-ASCII letters, markup characters and quotes must survive the file round trip unchanged.
    report.AddError(u"Grüße <&> \"quoted\"");
    // An empty description and title still build a report that can be written.
    report.BuildReport(u"", u"");
    CFile file;
    ASSERT_TRUE(file.Open(FromUtf8(folder.file("report.xml")), CFile::modeCreate | CFile::modeWrite));
    // WriteTo writes the whole document through the framework file, declaration included.
    EXPECT_TRUE(report.WriteTo(file));
    file.Close();
    const std::string text = readFile(folder.file("report.xml"));
    // The declaration names UTF-8, which is why the text is parsed as UTF-8 below.
    EXPECT_EQ(text.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n", 0), 0u);
    TiXmlDocument parsed;
    parsed.Parse(text.c_str(), nullptr, TIXML_ENCODING_UTF8);
    ASSERT_FALSE(parsed.Error());
    const TiXmlElement* error = parsed.RootElement()->FirstChildElement("report-log")->FirstChildElement("ERROR");
    ASSERT_NE(error, nullptr);
    EXPECT_STREQ(error->NextSiblingElement("ERROR")->GetText(), "Grüße <&> \"quoted\"");
    // A file opened for reading refuses the bytes.
    CFile readOnly;
    ASSERT_TRUE(readOnly.Open(FromUtf8(folder.file("report.xml")), CFile::modeRead));
    EXPECT_FALSE(report.WriteTo(readOnly));
}

TEST(ReportBuilding, FrameworkExceptionsAndTheFolderAccessCheckAreLogged) {
    CProblemReportDocument report;
    // A framework exception becomes an ERROR entry with its message as the text and its second
    // string as the title attribute.
    report.AddPeruException(peru::CException(peru::String("disk full"), peru::String("peru.io")));
    // The folder access check answers 0 both with a report and without one; with a report it also
    // writes a log entry, checked below.
    EXPECT_EQ(CheckControlledFolderAccess(&report), 0);
    EXPECT_EQ(CheckControlledFolderAccess(nullptr), 0);
    TiXmlDocument parsed;
    parsed.Parse(report.GetXmlText().c_str());
    const TiXmlElement* log = parsed.RootElement()->FirstChildElement("report-log");
    const TiXmlElement* error = log->FirstChildElement("ERROR");
    ASSERT_NE(error, nullptr);
    EXPECT_STREQ(error->GetText(), "disk full");
    EXPECT_STREQ(error->Attribute("title"), "peru.io");
    EXPECT_NE(log->FirstChildElement("log"), nullptr);
}

} // namespace
