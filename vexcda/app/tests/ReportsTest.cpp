// The application object's reports: sections replaced by id, editor log
// lines escaped, crash reports numbered after what lies in the log folder,
// the report prompts with the support service (the local helper or a
// double) and a double of the main dialog, and the problem guide with a
// double of its window.

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <dlfcn.h>

#include <cstdlib>
#include <filesystem>
#include <stdexcept>

#include <mfc/CDialog.h>
#include <win32/messageBox.h>

#include "appTestSupport.h"
#include "peru/CException.h"
#include "vexcda/services/CCrvInetManager.h"
#include "vexcda/services/textConversion.h"
#include "vlmx/IManager.h"
#include "vlmx/entryPoints.h"

namespace {

using peru::test::readFile;
using peru::test::writeFile;

// The support service's answers.
class ManagerDouble : public CCrvInetManager {
public:
    enum class Answer { GoOn, Close, Other, Throw };
    ManagerDouble(Answer answer, std::vector<std::string>& calls)
        : CCrvInetManager(nullptr), m_answer(answer), m_calls(calls) {}

    // Records "check" before anything else, so even the throwing answer leaves it in the call
    // list; on Throw, closeProgram is left as the caller set it.
    bool cinet_CanContactSupport(bool& closeProgram) override {
        m_calls.push_back("check");
        // The Throw case exercises the caller's handling of a failing check; the service test
        // expects a report to follow in that case.
        if (m_answer == Answer::Throw) throw std::runtime_error("service down");
        closeProgram = m_answer == Answer::Close;
        return m_answer == Answer::GoOn;
    }
    // Only the file name is recorded, so expectations such as "report temp-log_0001.xml" do not
    // depend on the fixture's temporary folder.
    void cinet_ProblemReportSetReport(const CString& path) override {
        m_calls.push_back("report " + std::filesystem::path(ToUtf8(path)).filename().string());
    }
    void cinet_ProblemReportAddFile(const CString& uri) override { m_calls.push_back("add " + ToUtf8(uri)); }
    // "send" is recorded before the throw, so every expected call list ends with it although the
    // send itself fails.
    void cinet_ProblemReportSend() override {
        m_calls.push_back("send");
        throw std::runtime_error("no network");  // swallowed
    }

private:
    Answer m_answer;
    // Held by reference to the fixture's vector, which must outlive the double.
    std::vector<std::string>& m_calls;
};

// The main dialog as the report prompts end it.
class MainDialogDouble : public CDialog {
public:
    // Sets the MFC flag that marks a dialog as inside its modal loop, so report code that ends the
    // main dialog finds one running.
    MainDialogDouble() { m_nFlags |= WF_CONTINUEMODAL; }
    // Records the result instead of leaving a loop; 0 means "never ended", so a real result of 0
    // could not be told apart.
    void EndModalLoop(int result) override { ended = result; }
    int ended = 0;
};

// Records each window call as text, so one vector shows the order in which the problem guide
// drives its window; Create always succeeds.
class WindowDouble : public IProblemGuideWindow {
public:
    explicit WindowDouble(std::vector<std::string>& calls) : m_calls(calls) {}
    bool Create(CProblemGuide&, CWnd*) override {
        m_calls.push_back("create");
        return true;
    }
    void SetTitle(const CString& title) override { m_calls.push_back("title " + ToUtf8(title)); }
    // A fixed size of 300 by 201; the expected move to -150,-100 is minus half of each size with
    // integer halving (201 / 2 = 100).
    void GetClientSize(int& width, int& height) const override {
        width = 300;
        height = 201;
    }
    void Move(int left, int top, int width, int height) override {
        m_calls.push_back("move " + std::to_string(left) + "," + std::to_string(top) + " " + std::to_string(width) +
                          "x" + std::to_string(height));
    }
    // The address is recorded as given, so an empty address shows up as "page " with a trailing
    // space.
    void ShowPage(const CString& address) override { m_calls.push_back("page " + ToUtf8(address)); }
    void Show() override { m_calls.push_back("show"); }
    void Invalidate() override { m_calls.push_back("invalidate"); }

private:
    std::vector<std::string>& m_calls;
};

// Each test gets a fresh app whose log-file manager points into the fixture folder; fixture is
// declared before app, so the folder exists before the app and outlives it.
class Reports : public testing::Test {
protected:
    Reports() {
        // Every message box is recorded and answered with the member answer, which is read when
        // the box appears, so a test can change it before calling the app.
        win32::controls::setMessageBoxResponder([this](const win32::controls::MessageBoxRequest& request) {
            boxes.push_back(request);
            return answer;
        });
        // The trailing slash lets tests append names such as "crashlog_0001.txt" straight to the
        // folder text.
        logFolder = fixture.folder().file("log") + "/";
        app.SetLogFileManager(new CLogFileManager(FromUtf8(logFolder)));
    }
    // Removes the responder, which captures this fixture, before it is destroyed.
    ~Reports() override { win32::controls::setMessageBoxResponder(nullptr); }

    // Parses the report log's current XML text, so each call sees the log as it is at that moment.
    TiXmlDocument parsedReport() {
        TiXmlDocument document;
        document.Parse(app.GetReportLog().GetXmlText().c_str());
        return document;
    }
    // Counts the elements of one kind whose id attribute matches; a count of 1 after two builds
    // shows a section was replaced, not appended.
    int sections(const char* kind, const char* id) {
        TiXmlDocument document = parsedReport();
        int count = 0;
        for (const TiXmlElement* e = document.RootElement()->FirstChildElement(kind); e; e = e->NextSiblingElement(kind)) {
            if (id == std::string(e->Attribute("id"))) ++count;
        }
        return count;
    }
    // Each call installs a new helper whose manager is a fresh double writing into calls,
    // replacing any earlier helper.
    void useDouble(ManagerDouble::Answer answer) {
        auto helper = std::make_unique<CCrvInetHelper>();
        helper->SetManager(new ManagerDouble(answer, calls));
        app.SetInetHelper(std::move(helper));
    }

    vexcda::test::AppFixtureFolder fixture;
    CVexCDAApp app;
    std::string logFolder;
    std::vector<win32::controls::MessageBoxRequest> boxes;
    std::vector<std::string> calls;
    // The message-box answer defaults to yes; the "no" test sets IDNO before asking.
    int answer = IDYES;
};

TEST_F(Reports, BuildingTwiceReplacesEachSectionById) {
    // A feature logger and an MP3 format source give the feature and "mp3acm" sections something
    // to write.
    app.SetUsedFeatureLogger(new vxcda::CUsedFeatureLogger);
    app.GetUsedFeatureLogger()->LogStart(1, 0, 0);
    app.SetMp3FormatListSource([] { return std::u16string(u"<formats><format kbps=\"128\"/></formats>"); });
    // The second build must replace every section the first one made, keyed by its id.
    for (int build = 0; build < 2; ++build) {
        app.AddSystemInfoToReport();
        app.AddProcessesToReport();
        app.AddEditorLogsToReport();
        app.AddFeatureLogToReport();
        // %APPNAME% in the title is replaced by the application's name, as the title check below
        // shows.
        app.BuildReport(u"", u"Exception Report %APPNAME%");
    }
    for (const char* id : {"vxcdau", "mp3acm", "processes", "registers", "stack"}) {
        EXPECT_EQ(sections("system-info", id), 1) << id;
    }
    EXPECT_EQ(sections("logfile-info", "logfiles"), 1);
    // Without an engine manager there is no "vlmx" section.
    EXPECT_EQ(sections("system-info", "vlmx"), 0);
    TiXmlDocument document = parsedReport();
    const TiXmlElement* root = document.RootElement();
    EXPECT_STREQ(root->FirstChildElement("report-header")->FirstChildElement("title")->GetText(),
                 "Exception Report Corvane Olvera 23");
    for (const TiXmlElement* e = root->FirstChildElement("system-info"); e; e = e->NextSiblingElement("system-info")) {
        const std::string id = e->Attribute("id");
        if (id == "vxcdau") {
            EXPECT_NE(e->FirstChildElement("os"), nullptr);
            EXPECT_NE(e->FirstChildElement("processor"), nullptr);
        }
        if (id == "mp3acm") {
            EXPECT_NE(e->FirstChildElement("formats"), nullptr);  // wrapped
        }
    }
    // No editor log exists: an empty "logfile-info".
    EXPECT_EQ(root->FirstChildElement("logfile-info")->FirstChildElement(), nullptr);
}

TEST_F(Reports, TheEngineGivesItsSystemInformationAsTheVlmxSection) {
    // Loads the real engine library; RTLD_NOW resolves all its symbols at once, so a broken
    // library fails here and not later.
    void* engine = dlopen(VLMX_LIBRARY_PATH, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(engine, nullptr) << dlerror();
    auto getManager = reinterpret_cast<VLMX_GetManFunction>(dlsym(engine, "VLMX_GetMan"));
    ASSERT_NE(getManager, nullptr);
    app.SetEngineManager(getManager());
    app.AddSystemInfoToReport();
    // Added twice, the engine's section must still appear once.
    app.AddSystemInfoToReport();
    EXPECT_EQ(sections("system-info", "vlmx"), 1);
    const std::string text = app.GetReportLog().GetXmlText();
    EXPECT_NE(text.find("<engine version="), std::string::npos);
    // The app drops the engine's manager before it is destroyed.
    app.SetEngineManager(nullptr);
}

TEST_F(Reports, EditorLogLinesAreEscapedAndMissingFilesGiveNoChild) {
    // The first line holds a space, slash, colon, quotes and a percent sign; only the quotes and
    // the percent are escaped ("\"" as %22, "%" as %25).
    writeFile(fixture.folder().file("slide.log"), "a b/c:d \"q\" 100%\nsecond\n");
    writeFile(fixture.folder().file("movie.log"), "");
    // Four path slots; the expectations read them, in order, as the slide show log, the movie log
    // and their two backups, with an absent file and an empty path in the backup slots.
    const CString paths[4] = {FromUtf8(fixture.folder().file("slide.log")), FromUtf8(fixture.folder().file("movie.log")),
                              FromUtf8(fixture.folder().file("absent.log")), CString()};
    TiXmlDocument document;
    document.Parse(CVexCDAApp::BuildEditorLogsDocument(paths).c_str());
    ASSERT_FALSE(document.Error());
    const TiXmlElement* root = document.RootElement();
    EXPECT_STREQ(root->Value(), "logfile-info");
    const TiXmlElement* slides = root->FirstChildElement("slideshoweditor");
    ASSERT_NE(slides, nullptr);
    const TiXmlElement* line = slides->FirstChildElement("logentry");
    ASSERT_NE(line, nullptr);
    EXPECT_STREQ(line->Attribute("value"), "a b/c:d %22q%22 100%25");
    EXPECT_STREQ(line->NextSiblingElement("logentry")->Attribute("value"), "second");
    // The trailing newline gives no third, empty entry.
    EXPECT_EQ(line->NextSiblingElement("logentry")->NextSiblingElement("logentry"), nullptr);
    // An empty file: a child without lines; missing ones: none.
    ASSERT_NE(root->FirstChildElement("movieeditor"), nullptr);
    EXPECT_EQ(root->FirstChildElement("movieeditor")->FirstChildElement(), nullptr);
    EXPECT_EQ(root->FirstChildElement("slideshoweditor_backup"), nullptr);
    EXPECT_EQ(root->FirstChildElement("movieeditor_backup"), nullptr);
}

// Crash reports are numbered after the highest number among both crash logs and crash reports:
// with 0001 and 0002 present the next reports are 0003 and 0004, and "crashreport_old.xml" is not
// counted.
TEST_F(Reports, CrashReportsFollowExistingCrashLogsAndReports) {
    std::filesystem::create_directories(logFolder);
    // The 5000-byte crash log is checked again below, to show that writing reports leaves it
    // untouched.
    writeFile(logFolder + "crashlog_0001.txt", std::string(5000, 'x'));
    writeFile(logFolder + "crashreport_0002.xml", "");
    writeFile(logFolder + "crashreport_old.xml", "");
    // Both a narrow string and a CString are accepted as the message.
    app.WriteCrashReport("access violation");
    app.WriteCrashReport(CString(u"second"));
    const std::string first = readFile(logFolder + "crashreport_0003.xml");
    // Each report holds timed ERROR entries: a fixed "exception in vxcdau:" line followed by the
    // message.
    EXPECT_NE(first.find("<ERROR time=\""), std::string::npos);
    EXPECT_NE(first.find(">exception in vxcdau:</ERROR>"), std::string::npos);
    EXPECT_NE(first.find(">access violation</ERROR>"), std::string::npos);
    EXPECT_NE(readFile(logFolder + "crashreport_0004.xml").find(">second</ERROR>"), std::string::npos);
    EXPECT_EQ(readFile(logFolder + "crashlog_0001.txt").size(), 5000u);
    // Without a log-file manager the report stays in memory.
    app.SetLogFileManager(nullptr);
    app.WriteCrashReport("third");
    // Number 0005 is never written to disk.
    EXPECT_FALSE(std::filesystem::exists(logFolder + "crashreport_0005.xml"));
}

TEST_F(Reports, AskReportAnsweredNoBuildsAndWritesNothing) {
    answer = IDNO;
    useDouble(ManagerDouble::Answer::GoOn);
    app.AskReport(false, true, u"description", u"title");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, u"Would you like to send a report to Corvane?");
    // The masks keep only the button and icon bits of the box style.
    EXPECT_EQ(boxes[0].type & (MB_TYPEMASK | MB_ICONMASK), UINT(MB_YESNO | MB_ICONQUESTION));
    // Answering no leaves everything untouched: no temporary report file, no system sections, no
    // report header, and the support service is never consulted.
    EXPECT_FALSE(std::filesystem::exists(logFolder + "temp-log_0001.xml"));
    EXPECT_EQ(sections("system-info", "vxcdau"), 0);
    EXPECT_EQ(parsedReport().RootElement()->FirstChildElement("report-header"), nullptr);
    EXPECT_TRUE(calls.empty());
}

TEST_F(Reports, AskReportWithTheLocalHelperLeavesTheReportAndItsArchive) {
    auto helper = std::make_unique<CCrvInetHelper>();
    // The real helper is given the log folder, so the report and its archive land where the test
    // reads them.
    ASSERT_TRUE(helper->init(u"Corvane Olvera 23", u"23.0.3", u"en", FromUtf8(logFolder)));
    app.SetInetHelper(std::move(helper));
    app.AskReport(true, true, u"It crashed", u"Problem Report %APPNAME%");
    ASSERT_EQ(boxes.size(), 1u);
    const std::string report = readFile(logFolder + "temp-log_0001.xml");
    EXPECT_NE(report.find("<description>It crashed</description>"), std::string::npos);
    EXPECT_NE(report.find("id=\"processes\""), std::string::npos);
    const std::string archive = logFolder + "problemreport_0001.zip";
    ASSERT_TRUE(std::filesystem::exists(archive));
    // The archive is only tested for integrity when unzip is on the path; otherwise only its
    // existence is checked.
    if (std::system("command -v unzip >/dev/null 2>&1") == 0) {
        // "unzip -tqq" tests the archive quietly and exits with 0 only if it is intact; the single
        // quotes protect the path from the shell.
        EXPECT_EQ(std::system(("unzip -tqq '" + archive + "' >/dev/null").c_str()), 0);
    }
}

TEST_F(Reports, TheSupportServiceDecidesWhetherAReportIsMade) {
    struct Case {
        ManagerDouble::Answer answer;
        bool reported;
        int dialogResult;
    };
    // Close ends the main dialog with 1685 and makes no report, Other makes none and ends nothing,
    // and both GoOn and Throw make a report: a failing check does not stop reporting.
    const Case cases[] = {
        {ManagerDouble::Answer::Close, false, 1685},
        {ManagerDouble::Answer::Other, false, 0},
        {ManagerDouble::Answer::GoOn, true, 0},
        {ManagerDouble::Answer::Throw, true, 0},
    };
    for (const Case& c : cases) {
        // Removing the previous case's file lets each reporting case write temp-log_0001.xml again
        // and makes the existence check belong to this case.
        std::filesystem::remove(logFolder + "temp-log_0001.xml");
        calls.clear();
        MainDialogDouble dialog;
        // Each case uses a fresh dialog as the main window, cleared again before the dialog leaves
        // scope, so the app never keeps a pointer to a destroyed dialog.
        app.m_pMainWnd = &dialog;
        useDouble(c.answer);
        app.AskReport(true, false, u"", u"");
        app.m_pMainWnd = nullptr;
        EXPECT_EQ(dialog.ended, c.dialogResult) << int(c.answer);
        EXPECT_EQ(std::filesystem::exists(logFolder + "temp-log_0001.xml"), c.reported) << int(c.answer);
        const std::vector<std::string> expected =
            c.reported ? std::vector<std::string>{"check", "report temp-log_0001.xml", "send"}
                       : std::vector<std::string>{"check"};
        EXPECT_EQ(calls, expected) << int(c.answer);
    }
    // With these arguments no case asks a question, not even the cases that report.
    EXPECT_TRUE(boxes.empty());
}

TEST_F(Reports, ACrashedVideoSlaveSendsItsFilesInOrder) {
    useDouble(ManagerDouble::Answer::GoOn);
    // Still completing without feature 81: nothing at all.
    app.AskReportCrashVideo({CString(u"file:///tmp/a.log")}, true);
    EXPECT_TRUE(calls.empty());
    EXPECT_TRUE(boxes.empty());
    // When not still completing, one box is shown, then a report is sent with the extra files
    // added in the order given, between the report and "send".
    app.AskReportCrashVideo({CString(u"file:///tmp/a.log"), CString(u"file:///tmp/b.log")}, false);
    ASSERT_EQ(boxes.size(), 1u);
    // rfind at position 0 checks that the text starts with this sentence.
    EXPECT_EQ(boxes[0].text.rfind(u"An error occurred during the processing of your video.", 0), 0u);
    const std::vector<std::string> expected = {"check", "report temp-log_0001.xml", "add file:///tmp/a.log",
                                               "add file:///tmp/b.log", "send"};
    EXPECT_EQ(calls, expected);
    EXPECT_NE(readFile(logFolder + "temp-log_0001.xml").find("Slave Crash Report Corvane Olvera 23"),
              std::string::npos);
}

TEST_F(Reports, ANonFatalErrorOnlyAddsTheErrorAFatalOneReports) {
    // The double answers Close, yet non-fatal errors never reach the check, so it does not matter
    // there.
    useDouble(ManagerDouble::Answer::Close);
    MainDialogDouble dialog;
    app.m_pMainWnd = &dialog;
    // Non-fatal errors and exceptions only append ERROR entries to the log; no box, no service
    // call and no report file follow.
    app.ReportError("decoder missing", false);
    app.ReportException(peru::CException(peru::String("disk gone"), peru::String("peru.io")), false);
    EXPECT_TRUE(boxes.empty());
    EXPECT_TRUE(calls.empty());
    EXPECT_FALSE(std::filesystem::exists(logFolder + "temp-log_0001.xml"));
    const std::string text = app.GetReportLog().GetXmlText();
    EXPECT_NE(text.find(">decoder missing</ERROR>"), std::string::npos);
    EXPECT_NE(text.find(">disk gone</ERROR>"), std::string::npos);
    EXPECT_EQ(text.find("report-header"), std::string::npos);

    // Fatal: the box, then a report without the service check or a question.
    app.ReportError("fatal", true);
    app.m_pMainWnd = nullptr;
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text,
              u"An unexpected error has occurred.\nA problemreport will be sent and the application will be closed.");
    EXPECT_EQ(boxes[0].type & MB_TYPEMASK, UINT(MB_OK));
    // The dialog is not ended because the service check that could answer Close is skipped.
    EXPECT_EQ(dialog.ended, 0);
    const std::vector<std::string> expected = {"report temp-log_0001.xml", "send"};
    EXPECT_EQ(calls, expected);
    EXPECT_NE(readFile(logFolder + "temp-log_0001.xml").find("Exception Report Corvane Olvera 23"), std::string::npos);
}

TEST_F(Reports, TheProblemGuideOpensOneWindowUnlessSwitchedOff) {
    int made = 0;
    // The factory counts the windows it makes, to show that one window is reused across calls.
    app.SetProblemGuideWindowFactory([&] {
        ++made;
        return std::make_unique<WindowDouble>(calls);
    });
    EXPECT_TRUE(app.IsProblemGuideEnabled());
    app.SetProblemGuideEnabled(false);
    EXPECT_FALSE(app.IsProblemGuideEnabled());
    // Switched off, no window is made; only a log line tells of the attempt.
    app.ShowProblemGuide(3, false);
    EXPECT_EQ(made, 0);
    EXPECT_NE(app.GetReportLog().GetXmlText().find("Trying to open problem guide window: deactivated by user"),
              std::string::npos);
    app.ShowProblemGuide(3, true);
    // The second call reuses the window: only the page, show and invalidate calls repeat, and id
    // 15 gives an empty page address.
    app.ShowProblemGuide(15, true);
    EXPECT_EQ(made, 1);
    const std::vector<std::string> expected = {
        "create", "title Troubleshooting", "move -150,-100 300x201", "page problem/3", "show", "invalidate",
        "page ",  "show",                  "invalidate"};
    EXPECT_EQ(calls, expected);
    EXPECT_NE(app.GetReportLog().GetXmlText().find("Trying to open problem guide window - id: 15"), std::string::npos);
}

TEST_F(Reports, FeedbackProblemsGiveTheListPageAndTheSummary) {
    app.SetProblemGuideWindowFactory([&] { return std::make_unique<WindowDouble>(calls); });
    app.SetFeedbackProblemSource([] { return std::vector<int>{8, 12}; });
    app.SetProblemGuideEnabled(false);
    // Switched off, no window call happens, but the summary text of the problems is still built.
    app.ShowProblemGuideForFeedback();
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(app.GetLastProblemsText().str().rfind(u"Troubleshooting: List of occurred Problems", 0), 0u);
    app.SetProblemGuideEnabled(true);
    app.ShowProblemGuideForFeedback();
    ASSERT_GE(calls.size(), 3u);
    // The page is third from the end, followed by show and invalidate, as in the single-problem
    // list above.
    EXPECT_EQ(calls[calls.size() - 3], "page problems/8,12");
    // After the feedback run, these arguments map to the last listed problem, 12.
    EXPECT_EQ(app.GetProblemIdForError(0, -75, nullptr), 12);
    EXPECT_EQ(app.GetProblemGuideOpenedText().str(),
              u"The troubleshooting window is now visible. Please use it for further assistance.");
}

} // namespace
