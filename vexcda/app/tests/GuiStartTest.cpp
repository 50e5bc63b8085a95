// The program's start as a process: a copy of olvera23 in a folder of the
// test with the libraries (and skins) each case needs beside it, its own
// registry, lock and data folders, message boxes answered (and printed) by
// the responder of the environment, trace lines on standard error. A run
// that shows the main dialog is ended as the desktop ends it, by SIGTERM,
// which closes the dialog.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <registry/registry.h>

#include "peru/createObject.h"
#include "peru/stringConv.h"
#include "peru/win32/CGlobalMutexImpl.h"
#include "tempFolderTestSupport.h"
#include "win32/wx/test/guiTestEnvironment.h"
#include "win32/wx/test/screenPixels.h"

#include <wx/image.h>

namespace {

namespace fs = std::filesystem;

// Holds the program's merged standard output and error, plus its exit code. The code stays -1 when
// popen failed or the program did not exit normally, for example when it was killed.
struct Outcome {
    std::string output;
    int exitCode = -1;

    // Each search restarts one character after the last match, so overlapping matches count: "aa"
    // occurs twice in "aaa".
    int count(const std::string& text) const {
        int found = 0;
        for (size_t at = output.find(text); at != std::string::npos; at = output.find(text, at + 1)) ++found;
        return found;
    }
    bool has(const std::string& text) const { return output.find(text) != std::string::npos; }
};

// Chooses which libvlmx.so, if any, is linked beside the program; missing links none.
enum class Engine { real, missing, withoutXmlFromMessageId };

// Each test gets its own temporary folder holding bin, runtime and registry. The program is copied
// into bin so the libraries linked there sit beside it. Runtime is restricted to its owner.
// PERU_REGISTRY_DIR is also set in this process, so setDebugTrace writes into the same registry
// the child reads; the destructor unsets it.
class GuiStart : public testing::Test {
protected:
    GuiStart() {
        fs::create_directories(bin());
        fs::create_directories(runtime());
        fs::permissions(runtime(), fs::perms::owner_all);
        fs::copy_file(OLVERA23_PROGRAM, bin() / "olvera23");
        setenv("PERU_REGISTRY_DIR", registry().c_str(), 1);
    }
    ~GuiStart() override { unsetenv("PERU_REGISTRY_DIR"); }

    fs::path bin() const { return m_folder.path() / "bin"; }
    fs::path runtime() const { return m_folder.path() / "runtime"; }
    fs::path registry() const { return m_folder.path() / "registry"; }

    void provideSkins() { fs::create_symlink(SHIPPED_SKINS_FOLDER, bin() / "skins"); }

    // Missing with driveLibrary false links nothing, which is how the short runs end before any
    // library is loaded.
    void provide(Engine engine, bool driveLibrary) {
        if (engine == Engine::real) fs::create_symlink(VLMX_LIBRARY_PATH, bin() / "libvlmx.so");
        if (engine == Engine::withoutXmlFromMessageId)
            fs::create_symlink(VLMX_VARIANTS_FOLDER "/without_xml_from_message_id/libvlmx.so", bin() / "libvlmx.so");
        if (driveLibrary) fs::create_symlink(CRV_SPTI_LIBRARY_PATH, bin() / "libcrv_spti.so");
    }

    // Extra variables come first, and "-u DISPLAY" removes the display for the runs without one.
    // "timeout -s KILL 60" kills a program that hangs, and "2>&1" merges standard error so the
    // trace lines and printed message boxes land in the captured output.
    std::string command(const std::string& arguments, bool withDisplay, const std::string& extraEnvironment) const {
        std::string command = "env " + extraEnvironment;
        if (!withDisplay) command += " -u DISPLAY";
        command += " XDG_RUNTIME_DIR=" + runtime().string() + " PERU_REGISTRY_DIR=" + registry().string() +
                   " XDG_DATA_HOME=" + (m_folder.path() / "data").string() +
                   " XDG_CACHE_HOME=" + (m_folder.path() / "cache").string() +
                   " WIN32_MESSAGEBOX_ANSWER=enter PERU_DEBUG_OUTPUT=1 timeout -s KILL 60 " +
                   (bin() / "olvera23").string() + " " + arguments + " 2>&1";
        return command;
    }

    // Runs the command through the shell and reads until end of file; pclose then waits for the
    // program. An exit code is taken only when the program exited normally.
    Outcome run(const std::string& arguments, bool withDisplay = true, const std::string& extraEnvironment = "") const {
        const std::string command = this->command(arguments, withDisplay, extraEnvironment);
        Outcome outcome;
        FILE* pipe = popen(command.c_str(), "r");
        if (!pipe) return outcome;
        char buffer[512];
        while (fgets(buffer, sizeof buffer, pipe)) outcome.output += buffer;
        const int status = pclose(pipe);
        if (WIFEXITED(status)) outcome.exitCode = WEXITSTATUS(status);
        return outcome;
    }

    // Writes debugtrace under HKEY_CURRENT_USER in the test's own registry. A REG_SZ size counts
    // the terminating null, so "1" takes (1 + 1) * sizeof(char16_t) = 4 bytes. Any other type
    // writes number as a DWORD.
    void setDebugTrace(DWORD type, const std::u16string& text, DWORD number) {
        HKEY key = nullptr;
        ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, u"Software\\Corvane\\", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                                  &key, nullptr),
                  ERROR_SUCCESS);
        if (type == REG_SZ) {
            RegSetValueExW(key, u"debugtrace", 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                           static_cast<DWORD>((text.size() + 1) * sizeof(char16_t)));
        } else {
            RegSetValueExW(key, u"debugtrace", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&number), sizeof number);
        }
        RegCloseKey(key);
    }

    // Runs the program until its main dialog shows on the screen (its face
    // colour at the screen's centre, where the dialog is centred), then ends
    // it with SIGTERM. shown tells whether the dialog appeared.
    Outcome runAndClose(const std::string& arguments, bool& shown) const {
        shown = false;
        // timeout in the foreground passes SIGTERM to the program alone, once.
        std::string line = "exec " + command(arguments, true, "");
        // "timeout " is eight characters long. exec makes the shell become timeout, so the child's
        // pid is timeout itself and the SIGTERM below reaches it.
        line.replace(line.find("timeout "), 8, "timeout --foreground ");
        int pipeEnds[2];
        Outcome outcome;
        if (pipe(pipeEnds) != 0) return outcome;
        const pid_t child = fork();
        if (child == 0) {
            // Only standard output goes into the pipe; the command already merges standard error
            // into it. _exit(127) follows if execl fails.
            dup2(pipeEnds[1], 1);
            close(pipeEnds[0]);
            close(pipeEnds[1]);
            execl("/bin/sh", "sh", "-c", line.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        close(pipeEnds[1]);
        // Non-blocking reads let the inner loop drain everything available and then stop, instead
        // of waiting.
        fcntl(pipeEnds[0], F_SETFL, O_NONBLOCK);
        // The 45 s deadline lies inside timeout's 60 s kill, so a dialog that never shows is ended
        // with SIGTERM first.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(45);
        // A 1 x 1 rectangle at the centre of the virtual screen.
        const RECT centre{win32::wx::test::XVFB_WIDTH / 2, win32::wx::test::XVFB_HEIGHT / 2,
                          win32::wx::test::XVFB_WIDTH / 2 + 1, win32::wx::test::XVFB_HEIGHT / 2 + 1};
        bool terminated = false;
        for (;;) {
            pollfd ready{pipeEnds[0], POLLIN, 0};
            // Waits at most 200 ms, so the screen is checked regularly even while the program
            // prints nothing.
            poll(&ready, 1, 200);
            char buffer[512];
            ssize_t got;
            while ((got = read(pipeEnds[0], buffer, sizeof buffer)) > 0) outcome.output.append(buffer, size_t(got));
            // read returning 0 means end of file, because every writer of the pipe has gone; this
            // is the loop's only way out.
            if (got == 0) break;
            // After SIGTERM has been sent, the loop only drains output until the end.
            if (terminated) continue;
            const bool started = outcome.has(kMainDialogRun);
            // The centre pixel is read only after the main dialog's run line has appeared in the
            // trace.
            if (started) shown = win32::wx::test::screenPixels(centre).front() == kDialogFace;
            if (shown) saveScreenshot();
            // SIGTERM goes out once, either when the dialog shows or at the deadline; terminated
            // prevents a second one.
            if (shown || std::chrono::steady_clock::now() > deadline) {
                kill(child, SIGTERM);
                terminated = true;
            }
        }
        close(pipeEnds[0]);
        int status = 0;
        // Reaps the child; the exit code is kept only when it exited normally.
        waitpid(child, &status, 0);
        if (WIFEXITED(status)) outcome.exitCode = WEXITSTATUS(status);
        return outcome;
    }

    // The screen as a PNG file where OLVERA23_SCREENSHOT says, for a person
    // to look at.
    static void saveScreenshot() {
        const char* path = getenv("OLVERA23_SCREENSHOT");
        // With no OLVERA23_SCREENSHOT set, no file is written.
        if (!path) return;
        const int width = win32::wx::test::XVFB_WIDTH, height = win32::wx::test::XVFB_HEIGHT;
        const std::vector<uint32_t> pixels = win32::wx::test::screenPixels(RECT{0, 0, width, height});
        wxImage image(width, height);
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                // Pixels are row-major, so x = 3, y = 2 sits at 2 * width + 3. Red, green and blue
                // are taken from bits 16, 8 and 0.
                const uint32_t pixel = pixels[size_t(y) * size_t(width) + size_t(x)];
                image.SetRGB(x, y, (pixel >> 16) & 0xFF, (pixel >> 8) & 0xFF, pixel & 0xFF);
            }
        }
        image.SaveFile(path, wxBITMAP_TYPE_PNG);
    }

    static constexpr const char* kMainDialogRun = "src/vexcda/VexCDA (2037)";
    // COLOR_BTNFACE of the fixed palette.
    static constexpr uint32_t kDialogFace = 0xF0F0F0;

    peru::test::TempFolder m_folder;
};

// Text printed once for each message box shown, so counting it counts boxes.
constexpr const char* kBox = "win32: message box";
constexpr const char* kGuiStarted = "CVexCDAStarter.cpp (220)";

// This process holds the global mutex under the same name the program uses. The second start has
// neither a display nor an engine, either of which would be reported. It must still exit with 0
// and print nothing, so the lock check comes before both.
TEST_F(GuiStart, ASecondInstanceEndsSilentlyBeforeTheToolkitAndAnyLibrary) {
    provide(Engine::missing, false);
    setenv("XDG_RUNTIME_DIR", runtime().c_str(), 1);
    auto first = peru::createObject<peru::win32::CGlobalMutexImpl>(
        __FILE__, __LINE__, peru::stringFromCP("{69b2c9d5-a4e7-48da-9f45-3f9fce652d40}"));
    ASSERT_TRUE(first->tryLock(0));
    // Without a display and without the engine: either would be reported.
    const Outcome second = run("-trace", false);
    first->unlock();
    unsetenv("XDG_RUNTIME_DIR");
    EXPECT_EQ(second.exitCode, 0) << second.output;
    EXPECT_EQ(second.output, "");
}

// Without DISPLAY the program must fail with "cannot open display" and show no message box.
TEST_F(GuiStart, WithoutADisplayTheStartEndsBeforeAnyLibrary) {
    REQUIRE_DISPLAY();
    provide(Engine::missing, false);
    const Outcome outcome = run("", false);
    EXPECT_NE(outcome.exitCode, 0) << outcome.output;
    EXPECT_TRUE(outcome.has("cannot open display")) << outcome.output;
    EXPECT_EQ(outcome.count(kBox), 0) << outcome.output;
}

// With no engine linked, exactly one box names the full path expected in bin, and the GUI never
// starts. An exit code of at least 0 means the program exited normally.
TEST_F(GuiStart, AMissingEngineShowsOneBoxWithTheFullPath) {
    REQUIRE_DISPLAY();
    provide(Engine::missing, true);
    const Outcome outcome = run("-trace");
    EXPECT_EQ(outcome.count(kBox), 1) << outcome.output;
    EXPECT_TRUE(outcome.has("Could not load " + (bin() / "libvlmx.so").string())) << outcome.output;
    EXPECT_FALSE(outcome.has(kGuiStarted)) << outcome.output;
    EXPECT_GE(outcome.exitCode, 0) << outcome.output;
}

// An engine lacking one required entry point gives the old-version message exactly once and no GUI
// start.
TEST_F(GuiStart, AMissingEntryPointShowsTheOldVersionBoxOnce) {
    REQUIRE_DISPLAY();
    provide(Engine::withoutXmlFromMessageId, true);
    const Outcome outcome = run("-trace");
    EXPECT_EQ(outcome.count(kBox), 1) << outcome.output;
    EXPECT_EQ(outcome.count("Could not load libvlmx.so - maybe old version?"), 1) << outcome.output;
    EXPECT_FALSE(outcome.has(kGuiStarted)) << outcome.output;
}

// A missing drive library costs one box, but the start goes on: the dialog shows, and closing it
// gives exit code 0.
TEST_F(GuiStart, AMissingDriveLibraryIsReportedAndTheStartGoesOn) {
    REQUIRE_DISPLAY();
    provide(Engine::real, false);
    provideSkins();
    bool shown = false;
    const Outcome outcome = runAndClose("-trace", shown);
    EXPECT_EQ(outcome.count(kBox), 1) << outcome.output;
    EXPECT_TRUE(outcome.has("Could not load libcrv_spti.so")) << outcome.output;
    EXPECT_TRUE(shown) << outcome.output;
    EXPECT_EQ(outcome.exitCode, 0) << outcome.output;
}

// Start and close: the main dialog appears; closing it runs the shut-down
// steps in their order and the program ends with 0.
TEST_F(GuiStart, TheWholeStartShowsTheMainDialogAndClosingItShutsDownInOrder) {
    REQUIRE_DISPLAY();
    provide(Engine::real, true);
    provideSkins();
    bool shown = false;
    const Outcome outcome = runAndClose("-trace", shown);
    EXPECT_TRUE(shown) << outcome.output;
    EXPECT_EQ(outcome.count(kBox), 0) << outcome.output;
    std::vector<std::string> order{"(128)", "(157)", "(186) c=start", "(217) c=handle pre-gui params",
                                   "(220) c=start gui"};
    // Each step becomes a trace line such as "src/vexcda/VexCDA (2002)".
    for (int step : {2, 4, 7, 10, 11, 12, 15, 16, 17, 18, 19, 20, 21, 23, 24, 26, 27, 28, 29, 33, 34, 36, 37})
        order.push_back("src/vexcda/VexCDA (" + std::to_string(2000 + step) + ")");
    for (int step : {3, 4, 5, 8, 15, 16, 17, 18, 19, 20, 22, 23, 24, 25})
        order.push_back("src/vexcda/VexCDA (" + std::to_string(3000 + step) + ")");
    order.insert(order.end(), {"(224) c=end gui", "(188) c=finish"});
    size_t at = 0;
    // Each line is searched from where the previous one was found, so the steps must appear in
    // this order. Because at is the found position itself, two entries may match at the same
    // place.
    for (const std::string& line : order) {
        const size_t found = outcome.output.find(line, at);
        ASSERT_NE(found, std::string::npos) << line << " after position " << at << "\n" << outcome.output;
        at = found;
    }
    EXPECT_EQ(outcome.exitCode, 0) << outcome.output;
}

// Without skins the message shows exactly once, and the main dialog's trace line never appears.
// The GUI phase still ends, and the program exits with 0.
TEST_F(GuiStart, WithoutSkinsTheMessageShowsOnceAndNoWindow) {
    REQUIRE_DISPLAY();
    provide(Engine::real, true);
    const Outcome outcome = run("-trace");
    EXPECT_EQ(outcome.count(kBox), 1) << outcome.output;
    EXPECT_EQ(outcome.count("No Skins found. Please reinstall the program."), 1) << outcome.output;
    EXPECT_FALSE(outcome.has("src/vexcda/VexCDA (2027)")) << "no main dialog\n" << outcome.output;
    EXPECT_TRUE(outcome.has("(224) c=end gui")) << outcome.output;
    EXPECT_EQ(outcome.exitCode, 0) << outcome.output;
}

// The notification program started with the transfer file as its one
// argument (a recording script in its place), and no GUI.
TEST_F(GuiStart, ANotifyStartHandsTheFileOverAndRunsNoGui) {
    REQUIRE_DISPLAY();
    provide(Engine::real, true);
    const fs::path record = m_folder.path() / "launched.txt";
    const fs::path helper = bin() / "ovnotify";
    {
        // The script writes $# and each argument to a .part file and then renames it, so the
        // record only appears once it is complete.
        std::ofstream script(helper);
        script << "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" > " << record.string() << ".part && mv "
               << record.string() << ".part " << record.string() << "\n";
    }
    fs::permissions(helper, fs::perms::owner_all);
    // The folder name contains a space, and the argument is quoted, to check the file arrives as
    // one argument.
    const fs::path transfer = m_folder.path() / "my files" / "ovnotify_1234_TmpMsg";
    fs::create_directories(transfer.parent_path());
    std::ofstream(transfer) << "<ovnotifyfile/>";

    // DBUS_SESSION_BUS_ADDRESS points at a bus that does not exist, so no session bus can be
    // reached.
    const Outcome outcome = run("-notify '" + transfer.string() + "' -trace", true,
                                "DBUS_SESSION_BUS_ADDRESS=unix:path=/nonexistent/bus");
    EXPECT_EQ(outcome.exitCode, 0) << outcome.output;
    EXPECT_TRUE(outcome.has("(217) c=handle pre-gui params")) << outcome.output;
    EXPECT_FALSE(outcome.has(kGuiStarted)) << outcome.output;
    // The helper may finish after the program; waits up to 100 x 100 ms = 10 s for the record.
    for (int wait = 0; wait < 100 && !fs::exists(record); ++wait) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    std::ifstream launched(record);
    std::string count, argument;
    std::getline(launched, count);
    std::getline(launched, argument);
    EXPECT_EQ(count, "1");
    EXPECT_EQ(argument, transfer.string());
}

// registryType 0 writes no debugtrace value.
struct TraceCase {
    const char* arguments;
    DWORD registryType;  // 0: no value
    const char16_t* text;
    bool traced;
};

// The trace lines before the engine show the switch; without the engine the
// start ends there, which keeps each run short.
TEST_F(GuiStart, TheTraceSwitch) {
    REQUIRE_DISPLAY();
    provide(Engine::missing, true);
    // -trace and /verbose after a burn command switch tracing on, while the upper-case -TRACE does
    // not. A string "1" or "yes" switches it on; "0", an empty string and a DWORD do not.
    const TraceCase cases[] = {
        {"-trace", 0, u"", true},
        {"-burndatacd /verbose", 0, u"", true},
        {"-TRACE", 0, u"", false},
        {"", REG_SZ, u"0", false},
        {"", REG_SZ, u"1", true},
        {"", REG_SZ, u"yes", true},
        {"", REG_SZ, u"", false},
        {"", REG_DWORD, u"", false},
    };
    for (const TraceCase& c : cases) {
        // The registry is removed so that a value written for one case cannot leak into the next.
        fs::remove_all(registry());
        if (c.registryType) setDebugTrace(c.registryType, c.text, 1);
        const Outcome outcome = run(c.arguments);
        EXPECT_EQ(outcome.has("crv_trace:"), c.traced) << c.arguments << " " << c.registryType << "\n" << outcome.output;
    }
}

} // namespace
