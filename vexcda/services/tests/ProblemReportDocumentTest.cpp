/*
 * Checks CProblemReportDocument's XML log. Entries added through its Add calls land in the
 * report-log element in call order. Sections opened by PushElement hold later entries until
 * EndProcess closes them. System and logfile sections replace earlier ones that have the same id.
 * Each test parses GetXmlText back with TinyXML through ParsedReport, so the checks see the
 * document as a reader would. Reset, an attached plain-text log and several writing threads are
 * covered last.
 */
#include <gtest/gtest.h>
#include <tinyxml.h>

#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "servicesTestSupport.h"
#include "vexcda/services/CProblemReportDocument.h"
#include "vexcda/services/textConversion.h"

namespace {

// The report's log element, parsed back from the document's text.
class ParsedReport {
public:
    // Parses as UTF-8 explicitly, so non-ASCII text such as "ä" comes back as its UTF-8 bytes.
    explicit ParsedReport(const CProblemReportDocument& report) {
        m_xml.Parse(report.GetXmlText().c_str(), nullptr, TIXML_ENCODING_UTF8);
    }
    TiXmlElement* root() { return m_xml.RootElement(); }
    // Answers null when there is no root element.
    TiXmlElement* log() { return root() ? root()->FirstChildElement("report-log") : nullptr; }
    bool parsed() const { return !m_xml.Error(); }

private:
    TiXmlDocument m_xml;
};

// Answers empty for a missing element or one without text, so comparisons need no null checks.
std::string textOf(const TiXmlElement* element) {
    const char* text = element ? element->GetText() : nullptr;
    return text ? text : "";
}

std::string attributeOf(const TiXmlElement* element, const char* name) {
    const char* value = element ? element->Attribute(name) : nullptr;
    return value ? value : "";
}

TEST(ProblemReportDocument, LogLinesErrorsAndValuesArriveInOrderWithTheirTime) {
    CProblemReportDocument report;
    report.AddLog("narrow line");
    // Narrow and wide text both end up as UTF-8 in the XML.
    report.AddLog(CString(u"wide line \u00e4"));
    report.AddError("it failed");
    report.AddLogValue(u"doAutoRecentProjectFile-createFilePath", u"/home/u/a b.crvprj");
    ParsedReport parsed(report);
    ASSERT_TRUE(parsed.parsed());
    TiXmlElement* entry = parsed.log()->FirstChildElement();
    ASSERT_NE(entry, nullptr);
    EXPECT_STREQ(entry->Value(), "log");
    EXPECT_EQ(textOf(entry), "narrow line");
    // The time attribute is checked only for its fixed length of 19 characters, not for its value.
    EXPECT_EQ(attributeOf(entry, "time").size(), 19u);
    entry = entry->NextSiblingElement();
    // "\xc3\xa4" is the UTF-8 encoding of the U+00E4 in the wide line.
    EXPECT_EQ(textOf(entry), "wide line \xc3\xa4");
    entry = entry->NextSiblingElement();
    // Errors use their own element name, ERROR, among the log entries.
    EXPECT_STREQ(entry->Value(), "ERROR");
    EXPECT_EQ(textOf(entry), "it failed");
    entry = entry->NextSiblingElement();
    EXPECT_STREQ(entry->Value(), "log");
    // A log value is a log element carrying name and value attributes instead of text.
    EXPECT_EQ(attributeOf(entry, "name"), "doAutoRecentProjectFile-createFilePath");
    EXPECT_EQ(attributeOf(entry, "value"), "/home/u/a b.crvprj");
    // Four entries exactly: nothing else was written into the log.
    EXPECT_EQ(entry->NextSiblingElement(), nullptr);
}

TEST(ProblemReportDocument, MessageBoxesAreEntriesOfTheirNameWithBreaksAndTellTheListener) {
    CProblemReportDocument report;
    std::vector<std::string> heard;
    // The listener hears each message box with its name; the test records only whether a caption
    // came along.
    report.SetMessageBoxListener([&](const std::string& name, const CString& caption, const CString&) {
        heard.push_back(name + "|" + std::string(caption.GetLength() ? "caption" : ""));
    });
    report.AddMessageBox("messsagebox", u"Corvane Olvera 23", u"first line\nsecond\r\nthird");
    ParsedReport parsed(report);
    // The element takes the name passed to AddMessageBox.
    TiXmlElement* entry = parsed.log()->FirstChildElement("messsagebox");
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(attributeOf(entry, "caption"), "Corvane Olvera 23");
    // LF and CRLF both become "<br />" inside one text node; GetText answering every line shows
    // these are escaped text, not child elements.
    EXPECT_EQ(textOf(entry), "first line<br />second<br />third");
    EXPECT_EQ(heard, std::vector<std::string>{"messsagebox|caption"});
    // A null name still writes an entry, which is found as the second element named messsagebox.
    report.AddMessageBox(nullptr, u"", u"unnamed");
    ParsedReport again(report);
    EXPECT_EQ(textOf(again.log()->FirstChildElement("messsagebox")->NextSiblingElement("messsagebox")), "unnamed");
}

TEST(ProblemReportDocument, ProcessSectionsNestAndCloseTheInnermostOfTheirType) {
    CProblemReportDocument report;
    // MakeProcessElement only prepares a section, and it opens when pushed, so attributes must be
    // set before PushElement.
    CProblemReportDocument::CProcessElement outer = report.MakeProcessElement("project");
    outer.SetAttribute("project-type", "Data Disc");
    report.PushElement(outer);
    report.PushElement(report.MakeProcessElement("init-modules"));
    report.AddLog("inside both");
    // Closes the innermost open section of that type, so later entries go to the project section.
    report.EndProcess("init-modules");
    report.AddLog("inside the project");
    // A type with no open section is ignored and leaves the project open.
    report.EndProcess("no-such-section");
    report.EndProcess("project");
    report.AddLog("outside");

    ParsedReport parsed(report);
    // Sections are app-process elements whose type attribute holds the name given to
    // MakeProcessElement.
    TiXmlElement* project = parsed.log()->FirstChildElement("app-process");
    ASSERT_NE(project, nullptr);
    EXPECT_EQ(attributeOf(project, "type"), "project");
    EXPECT_EQ(attributeOf(project, "project-type"), "Data Disc");
    // Ids count up from 1 in the order sections are made: project gets 1, init-modules gets 2.
    EXPECT_EQ(attributeOf(project, "id"), "1");
    EXPECT_FALSE(attributeOf(project, "begin-time").empty());
    EXPECT_FALSE(attributeOf(project, "end-time").empty());
    TiXmlElement* modules = project->FirstChildElement("app-process");
    ASSERT_NE(modules, nullptr);
    EXPECT_EQ(attributeOf(modules, "id"), "2");
    EXPECT_EQ(textOf(modules->FirstChildElement("log")), "inside both");
    // The entry logged after init-modules closed is that section's sibling inside the project.
    EXPECT_EQ(textOf(modules->NextSiblingElement("log")), "inside the project");
    EXPECT_EQ(textOf(project->NextSiblingElement("log")), "outside");
}

TEST(ProblemReportDocument, ClosingAnOuterSectionClosesTheOnesStillOpenInsideIt) {
    CProblemReportDocument report;
    report.PushElement(report.MakeProcessElement("project"));
    report.PushElement(report.MakeProcessElement("enumerate-drives"));
    // Ending the outer section while the inner one is open ends both and gives the inner one an
    // end-time too; "after" then goes to the top level.
    report.EndProcess("project");
    report.AddLog("after");
    ParsedReport parsed(report);
    TiXmlElement* project = parsed.log()->FirstChildElement("app-process");
    EXPECT_FALSE(attributeOf(project->FirstChildElement("app-process"), "end-time").empty());
    EXPECT_EQ(textOf(parsed.log()->FirstChildElement("log")), "after");
}

TEST(ProblemReportDocument, ExceptionsAndWindowsErrorsBecomeErrorEntries) {
    CProblemReportDocument report;
    // The second argument becomes the details attribute and is kept as text, even though it looks
    // like XML.
    report.AddException(std::runtime_error("conversion failed"), "<error code=\"3\"/>");
    // The entry starts with the call name and code, then a system message for code 2 whose wording
    // is not fixed, so the test checks only that some text follows.
    report.AddWindowsError(u"CreateFile", 2);
    ParsedReport parsed(report);
    TiXmlElement* error = parsed.log()->FirstChildElement("ERROR");
    EXPECT_EQ(textOf(error), "conversion failed");
    EXPECT_EQ(attributeOf(error, "details"), "<error code=\"3\"/>");
    const std::string windows = textOf(error->NextSiblingElement("ERROR"));
    EXPECT_EQ(windows.rfind("CreateFile - Windows Error: (2) ", 0), 0u) << windows;
    EXPECT_GT(windows.size(), std::string("CreateFile - Windows Error: (2) ").size());
}

TEST(ProblemReportDocument, SystemInfoIsReplacedByIdAndBadTextIsKeptAsText) {
    CProblemReportDocument report;
    // The repeated id replaces the earlier section, so only "b" remains; the distinct id
    // "features" makes the second of two system-info sections.
    report.SetSystemInfo("<processes><process name=\"a\"/></processes>", "processes", true);
    report.SetSystemInfo("<processes><process name=\"b\"/></processes>", "processes", true);
    // With false the text's own root becomes the section, and here that root is already a
    // system-info element.
    report.SetSystemInfo("<system-info><entry/></system-info>", "features", false);
    // Text that does not parse is kept as text inside an invalid-logfile-info element that carries
    // its id.
    report.SetLogfileInfo("<broken", "editor", true);
    ParsedReport parsed(report);
    int count = 0;
    for (TiXmlElement* info = parsed.root()->FirstChildElement("system-info"); info;
         info = info->NextSiblingElement("system-info"))
        ++count;
    EXPECT_EQ(count, 2);
    TiXmlElement* processes = parsed.root()->FirstChildElement("system-info");
    EXPECT_EQ(attributeOf(processes, "id"), "processes");
    EXPECT_EQ(attributeOf(processes->FirstChildElement("processes")->FirstChildElement("process"), "name"), "b");
    TiXmlElement* invalid = parsed.root()->FirstChildElement("invalid-logfile-info");
    ASSERT_NE(invalid, nullptr);
    EXPECT_EQ(textOf(invalid), "<broken");
    EXPECT_EQ(attributeOf(invalid, "id"), "editor");
}

TEST(ProblemReportDocument, ResetEmptiesTheLogAndRestartsTheIds) {
    CProblemReportDocument report;
    report.PushElement(report.MakeProcessElement("project"));
    report.AddLog("old");
    report.Reset();
    // Attribute index 1 of a new section must read "1", which shows that the id counter restarted.
    EXPECT_EQ(report.MakeProcessElement("x").Attributes()[1].second, "1");
    ParsedReport parsed(report);
    // Reset also drops the open project section, so the log is empty.
    EXPECT_EQ(parsed.log()->FirstChildElement(), nullptr);
    report.AddLog("new");
    ParsedReport again(report);
    // New entries go to the top level, not into the section that was open before Reset.
    EXPECT_EQ(textOf(again.log()->FirstChildElement("log")), "new");
}

TEST(ProblemReportDocument, AnAttachedTextLogGetsEveryEntryAsALine) {
    services_test::TempFolder folder;
    CProblemReportDocument report;
    // Attaching creates the text file; the entries below show up in it as soon as they are added,
    // with no further call.
    ASSERT_TRUE(report.AttachTextLog(FromUtf8(folder.file("report.txt"))));
    report.AddLog("first");
    report.AddError("second");
    const std::string text = services_test::readFile(folder.file("report.txt"));
    // Each line holds the entry type and its text after a leading part; only the " log: " and "
    // ERROR: " markers are checked.
    EXPECT_NE(text.find(" log: first\n"), std::string::npos) << text;
    EXPECT_NE(text.find(" ERROR: second\n"), std::string::npos) << text;
    // A file in a folder that does not exist cannot be attached.
    EXPECT_FALSE(report.AttachTextLog(u"/nonexistent-folder/x/report.txt"));
}

TEST(ProblemReportDocument, WritersOnSeveralThreadsLoseNoEntry) {
    CProblemReportDocument report;
    std::vector<std::thread> writers;
    for (int t = 0; t < 4; ++t) {
        // Four threads add 100 lines each at the same time; 400 elements after joining show that
        // no entry was lost and the XML stayed whole.
        writers.emplace_back([&report] {
            for (int i = 0; i < 100; ++i) report.AddLog("line");
        });
    }
    for (std::thread& writer : writers) writer.join();
    ParsedReport parsed(report);
    int count = 0;
    for (TiXmlElement* entry = parsed.log()->FirstChildElement(); entry; entry = entry->NextSiblingElement()) ++count;
    EXPECT_EQ(count, 400);
}

} // namespace
