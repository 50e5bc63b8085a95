/*
 * Checks which URIs CHelpManager accepts as help, how CChmHelp maps topics to page names, and
 * which program it starts with which argument. RecordingProcessFactory stands in for process
 * creation and keeps each program path and argument list. HelpFixture writes a help file into a
 * temporary folder and sets PATH to only that folder's "bin" subfolder, so installProgram alone
 * decides which programs can be found. The tests show the order of choice: a browser on an
 * unpacked pages folder beside the file, else xchm on the file, else xdg-open on the file, else
 * nothing.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "environmentTestSupport.h"
#include "peru/IProcessFactory.h"
#include "peru/createObject.h"
#include "peru/win32/CChmHelp.h"
#include "peru/win32/CHelpManager.h"
#include "peru/win32/commandLine.h"
#include "tempFolderTestSupport.h"
#include "timeZoneTestSupport.h"

namespace peru::win32 {
namespace {

using test::utf8;

// Records the programs it is asked to start instead of starting them.
class RecordingProcessFactory : public CObject, public virtual IProcessFactory {
public:
    struct Start {
        std::string program;
        std::vector<std::string> arguments;
    };
    P<IProcess> tryStartProcess(const P<IURI>& executable, const String& arguments, const P<IURI>&,
                                const P<IBase>&, int32_t) override {
        // Arguments are split back with splitCommandLineArguments, so tests compare them one by
        // one and quoting is checked as well.
        Start start{utf8(executable->getPath()), {}};
        for (const String& argument : splitCommandLineArguments(arguments)) start.arguments.push_back(utf8(argument));
        starts.push_back(start);
        // Returning null means no process is ever started.
        return nullptr;
    }
    P<IProcess> startProcess(const P<IURI>& executable, const String& arguments, const P<IURI>& workingFolder,
                             const P<IBase>& further, int32_t priority) override {
        // Forwards, so both ways of starting are recorded alike.
        return tryStartProcess(executable, arguments, workingFolder, further, priority);
    }
    std::vector<Start> starts;
};

TEST(HelpManagerTest, OnlyCompiledHelpFilesGiveHelp) {
    struct Case {
        const char* uri;
        bool help;
    };
    P<CHelpManager> manager = createObject<CHelpManager>(__FILE__, __LINE__);
    // Only an exact lowercase ".chm" ending counts: "help.CHM" and "help.chm.bak" give no help,
    // while an escaped space in the name still does.
    for (const Case& c : {Case{"file:///opt/app/help.chm", true}, Case{"file:///opt/app/my%20help.chm", true},
                          Case{"file:///opt/app/help.CHM", false}, Case{"file:///opt/app/help.chm.bak", false},
                          Case{"file:///opt/app/help.html", false}, Case{"file:///opt/app/chm", false}}) {
        const P<IURI> uri = createObject<CURI>(__FILE__, __LINE__, String(c.uri));
        EXPECT_EQ(static_cast<bool>(manager->createHelp(uri)), c.help) << c.uri;
    }
    // A null URI gives no help object.
    EXPECT_FALSE(manager->createHelp(nullptr));
}

TEST(ChmHelpTest, TopicsBecomePageNames) {
    struct Case {
        const char* topic;
        const char* page;
    };
    // Before the first '#' dots and slashes become underscores and ".htm" is added; after it only
    // dots change, so "x#y.z" gives "x.htm#y_z" and "../../etc/passwd" gives six underscores
    // before "etc".
    for (const Case& c : {Case{"intro", "intro.htm"}, Case{"burn.data#step2", "burn_data.htm#step2"},
                          Case{"a/b.c", "a_b_c.htm"}, Case{"x#y#z", "x.htm#y#z"}, Case{"x#y.z", "x.htm#y_z"},
                          Case{"../../etc/passwd", "______etc_passwd.htm"}, Case{"", ".htm"}}) {
        EXPECT_EQ(utf8(CChmHelp::topicPage(String(c.topic))), c.page) << c.topic;
    }
}

// A help file in a test folder, with fake programs on the PATH.
class HelpFixture {
public:
    // m_path's initializer reads m_folder, so m_folder must stay declared before m_path.
    HelpFixture() : m_path("PATH", m_folder.file("bin")) {
        std::filesystem::create_directories(m_folder.file("bin"));
        test::writeFile(helpFile(), "ITSF");
        // The recorder is made before the help object because the help object receives it.
        processes = createObject<RecordingProcessFactory>(__FILE__, __LINE__);
        help = createObject<CChmHelp>(__FILE__, __LINE__, test::fileURI(helpFile()),
                                      P<IProcessFactory>(processes));
    }
    std::string helpFile() const { return m_folder.file("burn help.chm"); }
    std::string pagesFolder() const { return m_folder.file("burn help"); }
    std::string file(const std::string& name) const { return m_folder.file(name); }
    void installProgram(const std::string& name) {
        test::writeFile(m_folder.file("bin/" + name), "#!/bin/sh\n");
        // Grants the owner read, write and execute rights on the stub script.
        std::filesystem::permissions(m_folder.file("bin/" + name), std::filesystem::perms::owner_all);
    }
    void addPages() {
        std::filesystem::create_directories(pagesFolder());
        test::writeFile(pagesFolder() + "/index.htm", "<html></html>");
    }
    std::string escapedPagesFolder() const {
        std::string text;
        // Only spaces are escaped, which is enough for the "burn help" folder name under a
        // temporary path.
        for (char c : pagesFolder()) text += c == ' ' ? std::string("%20") : std::string(1, c);
        return "file://" + text;
    }

    P<RecordingProcessFactory> processes;
    P<CChmHelp> help;

private:
    test::TempFolder m_folder;
    test::ScopedEnvironmentVariable m_path;
};

TEST(ChmHelpTest, PagesBesideTheFileOpenInTheBrowser) {
    HelpFixture fixture;
    fixture.installProgram("xdg-open");
    fixture.installProgram("xchm");
    fixture.addPages();

    // A null topic opens the pages folder's index.htm.
    fixture.help->showTopic(String(null));
    fixture.help->showTopic("burn.data#step2");
    // A topic full of shell characters must still give one argument inside the pages folder.
    fixture.help->showTopic("x\" & rm -rf ~; echo \"");

    ASSERT_EQ(fixture.processes->starts.size(), 3u);
    for (const auto& start : fixture.processes->starts) {
        EXPECT_EQ(start.program, fixture.file("bin/xdg-open"));
        ASSERT_EQ(start.arguments.size(), 1u);
    }
    EXPECT_EQ(fixture.processes->starts[0].arguments[0], fixture.escapedPagesFolder() + "/index.htm");
    EXPECT_EQ(fixture.processes->starts[1].arguments[0], fixture.escapedPagesFolder() + "/burn_data.htm#step2");
    const std::string unsafe = fixture.processes->starts[2].arguments[0];
    // rfind at position 0 returning 0 means the argument starts with that prefix.
    EXPECT_EQ(unsafe.rfind(fixture.escapedPagesFolder() + "/x", 0), 0u) << unsafe;
    // No '/' after the folder prefix means the topic added no further path levels.
    EXPECT_EQ(unsafe.find('/', fixture.escapedPagesFolder().size() + 1), std::string::npos) << unsafe;
}

TEST(ChmHelpTest, WithoutPagesAViewerOpensTheTopicInTheFile) {
    HelpFixture fixture;
    fixture.installProgram("xdg-open");
    fixture.installProgram("xchm");

    fixture.help->showTopic("intro");
    fixture.help->showTopic(String(null));

    ASSERT_EQ(fixture.processes->starts.size(), 2u);
    // With no pages folder, xchm is chosen even though xdg-open is also on PATH.
    EXPECT_EQ(fixture.processes->starts[0].program, fixture.file("bin/xchm"));
    // A topic is passed as the file path followed by "::/" and its page name.
    EXPECT_EQ(fixture.processes->starts[0].arguments, std::vector<std::string>{fixture.helpFile() + "::/intro.htm"});
    // A null topic passes the file alone.
    EXPECT_EQ(fixture.processes->starts[1].arguments, std::vector<std::string>{fixture.helpFile()});
}

TEST(ChmHelpTest, WithoutViewerTheDesktopOpensTheFileAndWithoutProgramsNothingStarts) {
    HelpFixture fixture;
    // With neither program on PATH nothing is started and nothing fails.
    fixture.help->showTopic("intro");
    EXPECT_TRUE(fixture.processes->starts.empty());

    fixture.installProgram("xdg-open");
    fixture.help->showTopic("intro");
    ASSERT_EQ(fixture.processes->starts.size(), 1u);
    EXPECT_EQ(fixture.processes->starts[0].program, fixture.file("bin/xdg-open"));
    // xdg-open gets the file itself, without the topic.
    EXPECT_EQ(fixture.processes->starts[0].arguments, std::vector<std::string>{fixture.helpFile()});
}

} // namespace
} // namespace peru::win32
