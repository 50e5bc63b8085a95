// Starting programs: factories and schemes, command lines and quoting,
// working folders, exit codes, terminate, priorities, end callbacks, what a
// child inherits, and no zombie left behind.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <string>
#include <sys/resource.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "peru/CError.h"
#include "peru/CException.h"
#include "peru/CObject.h"
#include "peru/CProcessManager.h"
#include "peru/CURI.h"
#include "peru/CURITypeNotSupportedError.h"
#include "peru/IProcessManager.h"
#include "peru/createObject.h"
#include "peru/stringConv.h"
#include "peru/win32/CProcess.h"
#include "peru/win32/libraryFileNames.h"
#include "tempFolderTestSupport.h"

namespace peru::test {
namespace {

// Every test that uses start goes through this process-wide manager.
const P<IProcessManager>& processes() { return getGlobalObject<IProcessManager>(); }

// The length comes from getByteLength, so the result holds exactly the encoded bytes and does not
// depend on a terminating zero.
std::string utf8Of(const String& text) {
    const String encoded = toUTF8Encoding(text);
    return std::string(static_cast<const char*>(encoded.getData()), static_cast<size_t>(encoded->getByteLength()));
}

String utf8Text(const std::string& text) { return stringFromUTF8(text.data(), static_cast<int>(text.size())); }

// Always passes a file URI and a null fourth argument; the working folder and priority are
// optional.
P<IProcess> start(const std::string& program, const String& arguments, const P<IURI>& folder = nullptr,
                  int32_t priority = 0) {
    return processes()->startProcess(fileURI(program), arguments, folder, nullptr, priority);
}

// Checks up to 1000 times, 10 ms apart, which is about ten seconds, then makes one final check so
// that a late success still counts.
template <class Condition>
bool eventually(Condition condition) {
    for (int i = 0; i < 1000; ++i) {
        if (condition()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return condition();
}

bool waitForEnd(const P<IProcess>& process) {
    return eventually([&] { return process->isFinished(); });
}

std::string probePath() { return win32::programFolder() + "/peru_process_probe"; }

class ProbeTest : public ::testing::Test {
protected:
    // Tests that need the helper program are skipped, not failed, when it is missing or not
    // executable.
    void SetUp() override {
        if (access(probePath().c_str(), X_OK) != 0) GTEST_SKIP() << "helper program not built";
    }
    TempFolder m_folder;
};

// Only text followed by a zero byte becomes a part. "a\0\0b" gives {"a", ""}, and the trailing "b"
// is dropped.
std::vector<std::string> splitAtZeros(const std::string& content) {
    std::vector<std::string> parts;
    std::string current;
    for (char c : content) {
        if (c == '\0') {
            parts.push_back(current);
            current.clear();
        } else {
            current.push_back(c);
        }
    }
    return parts;
}

// Counts the calls it gets and gives no process.
class CRecordingFactory : public CObject, public IProcessFactory {
public:
    // Only keeps the pointer, so the vector must outlive the factory.
    CRecordingFactory(std::vector<int>* calls, int id) : m_calls(calls), m_id(id) {}
    P<IProcess> tryStartProcess(const P<IURI>&, const String&, const P<IURI>&, const P<IBase>&, int32_t) override {
        m_calls->push_back(m_id);
        return nullptr;
    }
    P<IProcess> startProcess(const P<IURI>& uri, const String&, const P<IURI>&, const P<IBase>&, int32_t) override {
        throw CURITypeNotSupportedError(uri);
    }

private:
    std::vector<int>* m_calls;
    int m_id;
};

TEST(ProcessTest, OtherSchemesAreNotStarted) {
    P<IURI> web = createURI(__FILE__, __LINE__, String("http://example.com/tool"));
    // An http URI gets no process: the try form returns null and the start form throws.
    EXPECT_TRUE(processes()->tryStartProcess(web, String(), nullptr, nullptr, 0).isNull());
    EXPECT_THROW(processes()->startProcess(web, String(), nullptr, nullptr, 0), CURITypeNotSupportedError);
}

TEST(ProcessTest, ManagerAsksItsFactoriesInOrder) {
    std::vector<int> calls;
    P<CProcessManager> manager = createObject<CProcessManager>(__FILE__, __LINE__);
    P<IProcessFactory> first = createObject<CRecordingFactory>(__FILE__, __LINE__, &calls, 1);
    P<IProcessFactory> second = createObject<CRecordingFactory>(__FILE__, __LINE__, &calls, 2);
    manager->addFactory(first);
    manager->addFactory(second);
    // Adding the same factory twice keeps both entries, so the calls are 1, 2, 1. removeFactory
    // then takes away only one of them, so the calls become 2, 1.
    manager->addFactory(first);
    P<IURI> uri = fileURI("/bin/true");
    EXPECT_TRUE(manager->tryStartProcess(uri, String(), nullptr, nullptr, 0).isNull());
    EXPECT_EQ(calls, (std::vector<int>{1, 2, 1}));
    calls.clear();
    manager->removeFactory(first);
    // The throwing startProcess records nothing, so the recorded calls show that the manager asked
    // each factory's tryStartProcess and then threw when none gave a process.
    EXPECT_THROW(manager->startProcess(uri, String(), nullptr, nullptr, 0), CURITypeNotSupportedError);
    EXPECT_EQ(calls, (std::vector<int>{2, 1}));
}

TEST(ProcessTest, ExitCodeIsMinusOneWhileRunningThenTheRealCode) {
    for (int code : {7, 0}) {
        P<IProcess> process = start("/bin/sh", String("-c \"sleep 0.2; exit ") + String(std::to_string(code).c_str()) + "\"");
        EXPECT_GT(process->getProcessId(), 0);
        // The 0.2 s sleep keeps the shell running, so the exit code is still -1 here.
        EXPECT_EQ(process->getExitCode(), -1);
        EXPECT_FALSE(process->isFinished());
        ASSERT_TRUE(waitForEnd(process));
        EXPECT_EQ(process->getExitCode(), code);
    }
}

TEST(ProcessTest, PlainPathWithoutSchemeStartsLikeAFileURI) {
    P<IURI> plain = createURI(__FILE__, __LINE__, String("/bin/sh"));
    P<IProcess> process = processes()->startProcess(plain, String("-c \"exit 3\""), nullptr, nullptr, 0);
    ASSERT_TRUE(waitForEnd(process));
    EXPECT_EQ(process->getExitCode(), 3);
}

TEST(ProcessTest, MissingProgramThrowsNamingThePath) {
    try {
        start("/nonexistent/folder/tool", String());
        FAIL() << "started";
    } catch (const CException& error) {
        const std::string message = utf8Of(error.getMessage());
        EXPECT_NE(message.find("/nonexistent/folder/tool"), std::string::npos) << message;
    }
}

TEST(ProcessTest, TerminateEndsTheProcessWithExitCodeZero) {
    P<IProcess> process = start("/bin/sleep", String("30"));
    // A terminated process reports exit code 0. Terminating it again throws a CError.
    EXPECT_EQ(process->terminate(5000), 0);
    EXPECT_TRUE(process->isFinished());
    EXPECT_EQ(process->getExitCode(), 0);
    try {
        process->terminate(0);
        FAIL() << "terminated twice";
    } catch (const CError& error) {
        EXPECT_EQ(error.getMessage(), String("Error terminating process"));
    }
}

TEST(ProcessTest, EndCallbacksRunOnceInOrderOnAnotherThread) {
    std::mutex lock;
    std::vector<int> order;
    std::vector<int> codes;
    std::atomic<bool> onCaller{false};
    const auto caller = std::this_thread::get_id();
    P<IProcess> process = start("/bin/sh", String("-c \"sleep 0.1; exit 4\""));
    for (int id : {1, 2}) {
        // id is captured by value so that each callback reports its own number.
        process->addEndCallback([&, id](IProcess* ended) {
            std::lock_guard<std::mutex> guard(lock);
            order.push_back(id);
            codes.push_back(ended->getExitCode());
            if (std::this_thread::get_id() == caller) onCaller = true;
        });
    }
    ASSERT_TRUE(eventually([&] {
        std::lock_guard<std::mutex> guard(lock);
        return order.size() == 2;
    }));
    // Waits a little longer so that any third call would show up before the exact checks.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    std::lock_guard<std::mutex> guard(lock);
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
    EXPECT_EQ(codes, (std::vector<int>{4, 4}));
    EXPECT_FALSE(onCaller.load());
}

TEST(ProcessTest, ReleasedProcessKeepsRunningAndIsStillWatched) {
    std::atomic<int> endedWith{-100};
    {
        P<IProcess> process = start("/bin/sh", String("-c \"sleep 0.2; exit 5\""));
        process->addEndCallback([&](IProcess* ended) { endedWith = ended->getExitCode(); });
    }
    EXPECT_TRUE(eventually([&] { return endedWith.load() == 5; }));
}

TEST(ProcessTest, PriorityLevelsOfTheTable) {
    P<IProcess> process = start("/bin/sleep", String("30"), nullptr, -10);
    EXPECT_EQ(process->getPriority(), -10);
    EXPECT_TRUE(process->setPriority(-20));
    EXPECT_EQ(process->getPriority(), -20);
    // Rises may be refused without the privilege; then nothing changes.
    for (int32_t level : {15, 0, 30, -5}) {
        // -20 and -10 read back as given, 30 stays 30, and 15, 0 and -5 all read back as 0.
        const int32_t expected = level == 30 ? 30 : 0;
        if (process->setPriority(level)) {
            EXPECT_EQ(process->getPriority(), expected) << level;
        } else {
            EXPECT_EQ(process->getPriority(), -20) << level;
        }
    }
    EXPECT_EQ(process->terminate(5000), 0);
    // Once the process has ended, setPriority returns false and getPriority throws a CError with
    // the CProcess title.
    EXPECT_FALSE(process->setPriority(0));
    try {
        process->getPriority();
        FAIL() << "read the priority of an ended process";
    } catch (const CError& error) {
        EXPECT_EQ(error.getTitle(), String("CProcess"));
        EXPECT_EQ(error.getMessage(), String("getProcessPriority failed. Maybe the process isn't running anymore?"));
    }
}

TEST(ProcessTest, NullArgumentsGiveOnlyTheQuotedPath) {
    struct Case {
        String arguments;
        const char* commandLine;
    };
    // A null String adds nothing after the quoted path, while an empty one still adds a separating
    // blank.
    const Case cases[] = {{String(null), "\"/bin/true\""}, {String(""), "\"/bin/true\" "}, {String("-x"), "\"/bin/true\" -x"}};
    for (const Case& c : cases) {
        P<IProcess> process = start("/bin/true", c.arguments);
        auto* started = dynamic_cast<win32::CProcess*>(process.get());
        ASSERT_NE(started, nullptr);
        EXPECT_EQ(utf8Of(started->getCommandLine()), c.commandLine);
        ASSERT_TRUE(waitForEnd(process));
        EXPECT_EQ(process->getExitCode(), 0);
    }
}

TEST_F(ProbeTest, ArgumentsArriveExactlyAsTheCommandLineSplits) {
    struct Case {
        const char* arguments;
        std::vector<std::string> expected;
    };
    // The expected values show the splitting rules. Backslashes are literal unless they come
    // before a quote: three then give one backslash and a quote, and two before a closing quote
    // give one. Inside quotes, "" is a literal quote and quoting stays open. Shell characters and
    // non-ASCII bytes arrive unchanged.
    const Case cases[] = {
        {R"(plain "two words" "")", {"plain", "two words", ""}},
        {R"(a\\\"b "c:\dir\\" back\slash)", {R"(a\"b)", R"(c:\dir\)", R"(back\slash)"}},
        {"\"tab\there\" ;rm -rf x $(echo) `id` '*'", {"tab\there", ";rm", "-rf", "x", "$(echo)", "`id`", "'*'"}},
        {R"(a"b"" c d)", {R"(ab" c d)"}},
        {"\xC3\xA9t\xC3\xA9 \"\xE2\x82\xAC euro\"", {"\xC3\xA9t\xC3\xA9", "\xE2\x82\xAC euro"}},
    };
    for (const Case& c : cases) {
        const std::string out = m_folder.newFile();
        // The probe's first argument picks its mode and the second names the file it writes to.
        P<IProcess> process = start(probePath(), utf8Text("args \"" + out + "\" " + c.arguments));
        ASSERT_TRUE(waitForEnd(process));
        EXPECT_EQ(process->getExitCode(), 0) << c.arguments;
        EXPECT_EQ(splitAtZeros(readFile(out)), c.expected) << c.arguments;
    }
}

TEST_F(ProbeTest, ProgramPathWithBlanksStarts) {
    const std::string folder = m_folder.file("with blank");
    std::filesystem::create_directory(folder);
    const std::string copy = folder + "/probe copy";
    std::filesystem::copy_file(probePath(), copy);
    // The copy is made executable for its owner so that it can be started from the folder whose
    // name has a blank.
    std::filesystem::permissions(copy, std::filesystem::perms::owner_all);
    const std::string out = m_folder.newFile();
    P<IProcess> process = start(copy, utf8Text("args \"" + out + "\" x"));
    ASSERT_TRUE(waitForEnd(process));
    EXPECT_EQ(splitAtZeros(readFile(out)), std::vector<std::string>{"x"});
}

TEST_F(ProbeTest, WindowsProgramNameStartsOurHelperWithoutExtension) {
    const std::string helper = m_folder.file("helper");
    std::filesystem::copy_file(probePath(), helper);
    std::filesystem::permissions(helper, std::filesystem::perms::owner_all);
    // A program name ending in .exe starts the helper file that has no extension, and the helper's
    // "exit 9" becomes the exit code.
    P<IProcess> process = start(m_folder.file("helper.exe"), String("exit 9"));
    ASSERT_TRUE(waitForEnd(process));
    EXPECT_EQ(process->getExitCode(), 9);
}

TEST_F(ProbeTest, WorkingFolderIsTheGivenOneOrTheCallers) {
    const std::string out = m_folder.newFile();
    P<IProcess> process = start(probePath(), utf8Text("cwd \"" + out + "\""), fileURI(m_folder.path().string()));
    ASSERT_TRUE(waitForEnd(process));
    // The folder is compared in canonical form, which is how the child reports its working folder.
    EXPECT_EQ(readFile(out), std::filesystem::canonical(m_folder.path()).string());

    const std::string second = m_folder.newFile();
    process = start(probePath(), utf8Text("cwd \"" + second + "\""));
    ASSERT_TRUE(waitForEnd(process));
    EXPECT_EQ(readFile(second), std::filesystem::current_path().string());
}

TEST_F(ProbeTest, ChildInheritsNoDescriptorsAndNoBlockedSignals) {
    // The descriptor is opened without O_CLOEXEC, and two signals are blocked while start runs. An
    // empty report from the probe means the child saw neither.
    const int leaked = open("/dev/null", O_RDONLY);
    ASSERT_GE(leaked, 0);
    sigset_t blocked;
    sigemptyset(&blocked);
    sigaddset(&blocked, SIGUSR1);
    sigaddset(&blocked, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &blocked, nullptr);
    const std::string out = m_folder.newFile();
    P<IProcess> process = start(probePath(), utf8Text("inherited \"" + out + "\""));
    // The mask is lifted right after start so that only the child's launch happens under it.
    pthread_sigmask(SIG_UNBLOCK, &blocked, nullptr);
    close(leaked);
    ASSERT_TRUE(waitForEnd(process));
    EXPECT_EQ(process->getExitCode(), 0);
    EXPECT_EQ(readFile(out), "");
}

// Children of this process that have ended but were never reaped.
std::vector<int> zombieChildren() {
    std::vector<int> zombies;
    DIR* proc = opendir("/proc");
    while (dirent* entry = proc ? readdir(proc) : nullptr) {
        const int pid = std::atoi(entry->d_name);
        if (pid <= 0) continue;
        // The command name in parentheses may itself contain ')', so the last one is searched for.
        // For "12 (sh) Z 34", the state is two characters past it and the parent id starts four
        // past it.
        const std::string stat = readFile("/proc/" + std::to_string(pid) + "/stat");
        const size_t close = stat.rfind(')');
        if (close == std::string::npos || close + 4 > stat.size()) continue;
        const char state = stat[close + 2];
        const int parent = std::atoi(stat.c_str() + close + 4);
        if (parent == getpid() && state == 'Z') zombies.push_back(pid);
    }
    if (proc) closedir(proc);
    return zombies;
}

TEST(ProcessTest, EndedProcessesLeaveNoZombie) {
    std::atomic<int> ended{0};
    for (int i = 0; i < 5; ++i) {
        P<IProcess> process = start("/bin/sh", String("-c \"exit 0\""));
        process->addEndCallback([&](IProcess*) { ++ended; });
    }
    P<IProcess> killed = start("/bin/sleep", String("30"));
    killed->addEndCallback([&](IProcess*) { ++ended; });
    // Terminated without waiting, so the end callback and reaping happen on the watcher's side.
    killed->terminate(-1);
    ASSERT_TRUE(eventually([&] { return ended.load() == 6; }));
    // Checked with eventually, since a process may still be a zombie just after its callback has
    // run.
    EXPECT_TRUE(eventually([&] { return zombieChildren().empty(); }));
}

TEST(ProcessTest, CallbackAddedAfterTheEndRunsOnceAtOnce) {
    P<IProcess> process = start("/bin/sh", String("-c \"exit 0\""));
    std::atomic<int> ended{0};
    process->addEndCallback([&](IProcess*) { ++ended; });
    ASSERT_TRUE(eventually([&] { return ended.load() == 1; }));
    int late = 0;
    // A callback added after the end runs at once, inside addEndCallback, so a plain int is enough
    // and is already 1 on the next line.
    process->addEndCallback([&](IProcess* reported) {
        EXPECT_EQ(reported, process.get());
        ++late;
    });
    EXPECT_EQ(late, 1);
    EXPECT_EQ(ended.load(), 1);
}

} // namespace
} // namespace peru::test
