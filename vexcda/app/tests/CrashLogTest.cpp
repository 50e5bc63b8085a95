// Crash logs of child processes that fault in different ways: each leaves a
// complete "crashlog_%04d.txt" numbered after the existing logs and reports,
// with CR LF line ends, and still ends by its signal. The pieces the handler
// is built from are tested directly.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <regex>
#include <sstream>

#include "tempFolderTestSupport.h"
#include "vexcda/app/CrashHandler.h"
#include "vexcda/app/CrashText.h"

namespace {

// Opens in binary mode so CR LF pairs reach the checks unchanged. A file that cannot be opened
// inserts nothing and gives an empty string, which the ASSERT_FALSE(log.empty()) check later reads
// as "no log written".
std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Runs the child; its wait status.
int runChild(const std::string& mode, const std::filesystem::path& folder) {
    // The child gets the fault mode and the log folder as its two arguments. The folder carries a
    // trailing slash, the same form OpenNewCrashLog is given in CivilTimeAndLogNumbering.
    std::string program = CRASH_CHILD_PROGRAM;
    std::string logFolder = folder.string() + "/";
    char* argv[] = {program.data(), const_cast<char*>(mode.c_str()), logFolder.data(), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The child's stderr goes to /dev/null so its fault output stays out of the test output;
    // stdout is inherited.
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t child = 0;
    const int started = posix_spawn(&child, program.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    // A spawn that fails returns -1 instead of a wait status.
    if (started != 0) return -1;
    int status = 0;
    // Blocks until the child has ended; the status is then decoded with WIFSIGNALED and WTERMSIG
    // by the callers.
    waitpid(child, &status, 0);
    return status;
}

// One fault to provoke. signal is the signal the child must die by; description is the text
// expected one blank line after the "Fatal Exception" header.
struct CrashCase {
    const char* mode;
    int signal;
    const char* description;
    const char* additional;  // a pattern of the additional-information line, or null for none
};

// Each parameterised instance gets a fresh TempFolder, so the log number depends only on the files
// the test itself puts there.
class CrashLog : public testing::TestWithParam<CrashCase> {
protected:
    peru::test::TempFolder folder;
};

// Checks the log section by section with regexes against a copy whose CR LF has become LF.
// Sections are matched by search, not by position, so extra text between them is allowed.
void expectCompleteLog(const std::string& log, const CrashCase& crash) {
    SCOPED_TRACE(crash.mode);
    // The first LF must sit right after the first CR. With no CR LF at all, find returns npos and
    // npos + 1 wraps to 0, which fails against any later LF.
    EXPECT_EQ(log.find("\n"), log.find("\r\n") + 1) << "CR LF line ends";
    // Catches every bare LF after the first character, so a single LF-only line anywhere fails.
    EXPECT_EQ(std::regex_search(log, std::regex("[^\r]\n")), false) << "every line ends with CR LF";
    const std::string text = std::regex_replace(log, std::regex("\r\n"), "\n");
    // The log must open with the time as day.month.year - h:m:s, each field one or two digits
    // except the four-digit year.
    EXPECT_TRUE(std::regex_search(text, std::regex("^Time:\\d{1,2}\\.\\d{1,2}\\.\\d{4} - \\d{1,2}:\\d{1,2}:\\d{1,2}\n")));
    EXPECT_NE(text.find("\nCorvane Olvera 23 Build:1402\n"), std::string::npos);
    // Three LFs mean two blank lines before the header, which gives the fault address and a base
    // address as 16 hex digits each, with a module text between.
    EXPECT_TRUE(std::regex_search(text, std::regex("\n\n\nFatal Exception at 0x[0-9a-f]{16} \\([^,]*, base address: "
                                                   "0x[0-9a-f]{16}\\):\n\n")));
    EXPECT_NE(text.find(std::string("):\n\n") + crash.description + "\n\n"), std::string::npos);
    // Only the SIGSEGV cases give an additional pattern. It must be followed by a blank line and
    // the continuable flag.
    if (crash.additional) {
        EXPECT_TRUE(std::regex_search(text, std::regex(std::string("\nAdditional Information:\n") + crash.additional +
                                                       "\n\nThe exception is continuable\\.\n")));
    } else {
        EXPECT_EQ(text.find("Additional Information:"), std::string::npos);
    }
    // Only SIGABRT is expected to be reported as noncontinuable; every other signal is expected as
    // continuable.
    const char* flags = crash.signal == SIGABRT ? "\nThe exception is noncontinuable.\n\nContext:\n\n"
                                                : "\nThe exception is continuable.\n\nContext:\n\n";
    EXPECT_NE(text.find(flags), std::string::npos);
    EXPECT_TRUE(std::regex_search(text, std::regex("Integer registers:\nRAX: 0x[0-9a-f]{16}\n")));
    EXPECT_TRUE(std::regex_search(text, std::regex("Control registers:\nRBP:    0x[0-9a-f]{16}\nRIP:    0x[0-9a-f]{16}\n"
                                                   "RSP:    0x[0-9a-f]{16}\n")));
    // Exactly eight floating-point registers, numbered 0 to 7, each in printf %e form or as nan or
    // inf.
    EXPECT_TRUE(std::regex_search(text, std::regex("Registers:\n(  [0-7]: -?[0-9]\\.[0-9]{6}e[-+][0-9]{2,}\n|  [0-7]: -?(nan|inf)\n){8}\n")));
    // 32 rows of four 8-digit hex words.
    EXPECT_TRUE(std::regex_search(text, std::regex("Extended registers:(\n[0-9a-f]{8}( [0-9a-f]{8}){3}){32}\n\n")));
    // Module names may be space-padded on the left (see PadLeft below) before " : start-end".
    EXPECT_TRUE(std::regex_search(text, std::regex("Module Addresses:\n( *[^ \n]+ : [0-9a-f]{16}-[0-9a-f]{16}\n)+")));
    EXPECT_TRUE(std::regex_search(text, std::regex(" *vexcda_crash_child : [0-9a-f]{16}-[0-9a-f]{16}\n")));
    // The stack of an overflow may be unreadable at its pointer already.
    const std::string row = "[0-9a-f]{16}: ([0-9a-f]{2} ){16}";
    // For the overflow case the first row at RSP may instead be an "Unreadable memory" line.
    const std::string stackRow =
        (std::string(crash.mode) == "overflow" ? "(Unreadable memory at 0x[0-9a-f]{16}|" + row + ")" : row) + "\n";
    EXPECT_TRUE(std::regex_search(
        text, std::regex("\nStack Dump:\n(Current Address: [0-9a-f]{16}\n)+\nStack at RSP:\n" + stackRow)));
}

TEST_P(CrashLog, ChildLeavesACompleteLogAfterExistingOnesAndEndsByItsSignal) {
    const CrashCase& crash = GetParam();
    // Existing logs and reports of any name or size move the number on.
    std::ofstream(folder.path() / "crashlog_0001.txt") << "an earlier log";
    // A report with another prefix and extension also holds a number. "abcd" gives none, and a
    // directory still takes its name. With 0001, 0002 and 0004 taken, the new log is expected at
    // 0003.
    std::ofstream(folder.path() / "crashreport_0002.xml") << std::string(5000, 'x');
    std::ofstream(folder.path() / "crashlog_abcd.txt") << "";
    std::filesystem::create_directory(folder.path() / "crashlog_0004.txt");
    const int status = runChild(crash.mode, folder.path());
    // ASSERT, because a child that exited normally has no terminating signal to compare.
    ASSERT_TRUE(WIFSIGNALED(status)) << "exit status " << status;
    EXPECT_EQ(WTERMSIG(status), crash.signal);
    // The earlier log must be left as it was and not overwritten.
    EXPECT_EQ(readFile(folder.path() / "crashlog_0001.txt"), "an earlier log");
    const std::string log = readFile(folder.path() / "crashlog_0003.txt");
    ASSERT_FALSE(log.empty());
    expectCompleteLog(log, crash);
}

// Shared by the null, write16 and threads cases, which all fault on memory access.
constexpr const char* kAccess =
    "The thread tried to read from or write to a virtual address for which it does not have the appropriate access.";

// The name generator uses the mode, so each instance is reported by its fault, for example
// "Faults/CrashLog.ChildLeavesACompleteLogAfterExistingOnesAndEndsByItsSignal/null".
INSTANTIATE_TEST_SUITE_P(
    Faults, CrashLog,
    testing::Values(CrashCase{"null", SIGSEGV, kAccess, "Attempted to read/write at 0x0000000000000000"},
                    CrashCase{"write16", SIGSEGV, kAccess, "Attempted to write at 0x0000000000000010"},
                    CrashCase{"divide", SIGFPE, "The thread tried to divide an integer value by an integer divisor of zero.",
                              nullptr},
                    CrashCase{"illegal", SIGILL, "The thread tried to execute an invalid instruction.", nullptr},
                    CrashCase{"breakpoint", SIGTRAP, "A breakpoint was encountered.", nullptr},
                    CrashCase{"abort", SIGABRT, "Unknown exception code.", nullptr},
                    CrashCase{"overflow", SIGSEGV, "The thread used up its stack.", "Attempted to write at 0x[0-9a-f]{16}"}),
    [](const testing::TestParamInfo<CrashCase>& info) { return std::string(info.param.mode); });

// The test never creates log/nested, so both files found there come from the child. Each of the
// two faulting threads must leave its own complete log.
TEST(CrashLogThreads, TwoThreadsFaultingAtOnceGiveTwoCompleteFiles) {
    peru::test::TempFolder folder;
    const int status = runChild("threads", folder.path() / "log" / "nested");
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(WTERMSIG(status), SIGSEGV);
    const CrashCase crash{"threads", SIGSEGV, kAccess, "Attempted to read/write at 0x0000000000000000"};
    expectCompleteLog(readFile(folder.path() / "log" / "nested" / "crashlog_0001.txt"), crash);
    expectCompleteLog(readFile(folder.path() / "log" / "nested" / "crashlog_0002.txt"), crash);
    // Exactly two logs: a third would mean one fault was logged twice.
    EXPECT_FALSE(std::filesystem::exists(folder.path() / "log" / "nested" / "crashlog_0003.txt"));
}

// Under AddressSanitizer the handler stands aside, and installing it reports failure, leaving the
// sanitizer's own handlers in place.
TEST(CrashHandlerInstall, SanitizerBuildsKeepTheirOwnHandlers) {
#if defined(__SANITIZE_ADDRESS__)
    EXPECT_TRUE(vexcda::CrashHandlerStandsAside());
    EXPECT_FALSE(vexcda::InstallCrashHandler("/tmp/", "x"));
#else
    EXPECT_FALSE(vexcda::CrashHandlerStandsAside());
#endif
}

TEST(CrashText, NumbersAndScientificValuesAsPrintf) {
    char buffer[256];
    // Each value must print exactly as printf "%e". 9.9999996 checks the carry, rounding at six
    // decimals to 1.000000e+01. 1e-300 checks a three-digit exponent.
    for (double value : {0.0, 1.0, -2.5, 123456789.0, 9.9999996, 1e-300, 6.02214076e23, 1e308}) {
        vexcda::CCrashText text(buffer, sizeof(buffer));
        text.Scientific(value);
        char expected[64];
        snprintf(expected, sizeof(expected), "%e", value);
        EXPECT_STREQ(buffer, expected);
    }
    vexcda::CCrashText text(buffer, sizeof(buffer));
    // Hex pads with zeros to the given width: the 12 digits of 0x7ffe12345678 gain four leading
    // zeros.
    text.Hex(0x7ffe12345678, 16);
    text.Put(" ");
    text.Hex(0xab, 2);
    text.Put(" ");
    text.Decimal(-42);
    // PadLeft adds spaces on the left up to width 12. "libc.so.6" has 9 characters and gets 3; a
    // longer name is written whole, not cut.
    text.PadLeft("libc.so.6", 12);
    text.PadLeft("a-very-long-name.so", 12);
    EXPECT_STREQ(buffer, "00007ffe12345678 ab -42   libc.so.6a-very-long-name.so");
    // Capacity 5 holds four characters plus the terminator, so "truncated" becomes "trun".
    vexcda::CCrashText small(buffer, 5);
    small.Put("truncated");
    EXPECT_STREQ(buffer, "trun");
}

TEST(CrashText, ExceptionCodesOfSignals) {
    struct Case {
        int signal, code;
        uint64_t address, stack;
        uint32_t expected;
    };
    // The code depends on si_code as well as the signal. The second row pairs an access fault with
    // an address eight bytes below the stack pointer.
    const Case cases[] = {{SIGSEGV, SEGV_MAPERR, 0, 0x7ffd00000000, 0xC0000005},
                          {SIGSEGV, SEGV_ACCERR, 0x7ffd00000000 - 8, 0x7ffd00000000, 0xC00000FD},
                          {SIGBUS, BUS_ADRALN, 3, 0, 0x80000002},
                          {SIGBUS, BUS_ADRERR, 3, 0, 0xC0000006},
                          {SIGFPE, FPE_INTDIV, 0, 0, 0xC0000094},
                          {SIGFPE, FPE_INTOVF, 0, 0, 0xC0000095},
                          {SIGFPE, FPE_FLTDIV, 0, 0, 0xC000008E},
                          {SIGFPE, FPE_FLTINV, 0, 0, 0xC0000090},
                          {SIGILL, ILL_ILLOPN, 0, 0, 0xC000001D},
                          {SIGILL, ILL_PRVOPC, 0, 0, 0xC0000096},
                          {SIGTRAP, TRAP_BRKPT, 0, 0, 0x80000003},
                          {SIGTRAP, TRAP_TRACE, 0, 0, 0x80000004},
                          {SIGABRT, SI_TKILL, 0, 0, 0x40000015}};
    for (const Case& c : cases) {
        EXPECT_EQ(vexcda::CrashExceptionCode(c.signal, c.code, c.address, c.stack), c.expected)
            << c.signal << "/" << c.code;
    }
    // An unknown code falls back to the same text the abort case expects in its log.
    EXPECT_STREQ(vexcda::CrashExceptionDescription(0x12345678), "Unknown exception code.");
    EXPECT_STREQ(vexcda::CrashExceptionDescription(0xC0000025),
                 "The thread tried to continue execution after a noncontinuable exception occurred.");
}

TEST(CrashText, CivilTimeAndLogNumbering) {
    // 3723 seconds are 1 h (3600) + 2 min (120) + 3 s.
    const vexcda::CCivilTime leap = vexcda::CivilTimeOf(951782400 + 3723);  // 2000-02-29 01:02:03
    EXPECT_EQ(leap.year, 2000);
    EXPECT_EQ(leap.month, 2);
    EXPECT_EQ(leap.day, 29);
    EXPECT_EQ(leap.hour, 1);
    EXPECT_EQ(leap.minute, 2);
    EXPECT_EQ(leap.second, 3);
    peru::test::TempFolder folder;
    const std::string path = folder.path().string() + "/";
    std::ofstream(folder.path() / "crashreport_0001.xml") << "";
    // A dangling link named like the next log still counts as taken. It must not be written
    // through, so its target never appears.
    std::filesystem::create_symlink(folder.path() / "elsewhere", folder.path() / "crashlog_0002.txt");
    const int fd = vexcda::OpenNewCrashLog(path.c_str());
    ASSERT_GE(fd, 0);
    close(fd);
    EXPECT_TRUE(std::filesystem::exists(folder.path() / "crashlog_0003.txt"));
    EXPECT_FALSE(std::filesystem::exists(folder.path() / "elsewhere")) << "a dangling link is never followed";
    // A log folder that does not exist gives a negative descriptor instead of being created.
    EXPECT_LT(vexcda::OpenNewCrashLog((path + "missing/").c_str()), 0);
}

} // namespace
