// Quick-start launchers: the task table, the file name, and the launcher
// file, whose Exec line is split back here as the Desktop Entry
// specification says.

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <sys/resource.h>

#include <peru/IStringLocalizer.h>
#include <peru/getGlobalObject.h>
#include <peru/stringConv.h>

#include "tempFolderTestSupport.h"
#include "vexcda/mainwnd/CQuickStart.h"

namespace {

// The standard E_INVALIDARG HRESULT, which CreateShortcut returns for a target or a file name it
// refuses.
constexpr HRESULT kInvalidArgument = static_cast<HRESULT>(0x80070057u);

// Copies exactly getByteLength bytes of the UTF-8 form, so the result does not depend on a
// terminating zero.
std::string utf8(const peru::String& text) {
    const peru::String encoded = peru::toUTF8Encoding(text);
    return std::string(static_cast<const char*>(encoded->getData()), static_cast<std::size_t>(encoded->getByteLength()));
}

peru::String text(const std::string& value) { return peru::stringFromUTF8(value.c_str()); }

// The value of the key in the launcher, its escapes undone.
std::string valueOf(const std::string& launcher, const std::string& key) {
    // Searching for a newline before the key matches only at the start of a line, never inside
    // another key's value. Example: for "\nExec=a b\n" and key "Exec", begin is start + 6, just
    // past "=", and the value runs to the next newline, or to the end of the text when there is
    // none.
    const std::size_t start = launcher.find("\n" + key + "=");
    if (start == std::string::npos) return "<missing>";
    const std::size_t begin = start + key.size() + 2;
    const std::string raw = launcher.substr(begin, launcher.find('\n', begin) - begin);
    std::string value;
    for (std::size_t i = 0; i < raw.size(); ++i) {
        // A backslash that is the last character is kept as it is. Otherwise "\s", "\n", "\t" and
        // "\r" become a blank, newline, tab and carriage return, and any other escaped character,
        // "\\" among them, stands for itself.
        if (raw[i] != '\\' || i + 1 == raw.size()) {
            value += raw[i];
            continue;
        }
        const char next = raw[++i];
        value += next == 's' ? ' ' : next == 'n' ? '\n' : next == 't' ? '\t' : next == 'r' ? '\r' : next;
    }
    return value;
}

// The words of an Exec value: blanks separate them; in double quotes a
// backslash takes the next of '"', '`', '$' and '\' literally; "%%" is '%'
// and any other '%' a field code.
std::vector<std::string> execWords(const std::string& exec) {
    std::vector<std::string> words;
    std::string word;
    bool inWord = false;
    for (std::size_t i = 0; i < exec.size(); ++i) {
        const char c = exec[i];
        // Only the blank separates words; tabs and newlines stay inside a word.
        if (c == ' ') {
            if (inWord) words.push_back(word);
            word.clear();
            inWord = false;
        } else if (c == '"') {
            // Setting inWord before the loop makes an empty quoted "" count as one empty word.
            inWord = true;
            for (++i; i < exec.size() && exec[i] != '"'; ++i) {
                // In quotes a backslash takes whatever character follows, so a program's
                // backslash, quote, dollar or backquote comes back as written.
                if (exec[i] == '\\' && i + 1 < exec.size()) ++i;
                word += exec[i];
            }
        } else {
            inWord = true;
            word += c;
        }
    }
    if (inWord) words.push_back(word);
    // Field codes are resolved after splitting, so a "%f" in a quoted word is still seen. Example:
    // the word /d/100%% becomes /d/100%, and /d/%f becomes /d/<field code>.
    for (std::string& w : words) {
        std::string plain;
        for (std::size_t i = 0; i < w.size(); ++i) {
            if (w[i] != '%') {
                plain += w[i];
                continue;
            }
            // A lone '%' starts a field code, which the launcher expands.
            plain += i + 1 < w.size() && w[i + 1] == '%' ? "%" : "<field code>";
            // Skips the second '%' or the field code's letter. For a '%' at the very end, i moves
            // past the end and the loop simply stops.
            ++i;
        }
        w = plain;
    }
    return words;
}

// One row of the task table: the start mode and sub-mode bits that choose a task, whether the
// Backup Manager name applies, and the expected arguments and name.
struct TaskCase {
    int32_t startMode;
    uint32_t subMode;
    bool backupManager;
    const char* arguments;
    const char* name;
};

// Modes 9, 38 and -1 give neither arguments nor a name; mode 28 has a name but no arguments. For
// 16, only backupManager changes the name. For 26, 33 and 35, the sub-mode bits choose the
// variant: in 33, 0x8000 alone gives the phone backup, and with 0x2000 or 0x4000 the stick or disc
// backup. For 35, the arguments and the name can follow different bits, as the 0x8 | 0x4 row
// shows.
TEST(QuickStartTest, ArgumentsAndNamesOfEveryTask) {
    const TaskCase cases[] = {
        {0, 0, false, "-audiocd -emptyproject", "Audio Disc"},
        {1, 0, false, "-autoplay -burndatacd", "Data Disc"},
        {2, 0, false, "-autoplay -mp3disc", "MP3 Disc"},
        {3, 0, false, "-autoplay -copy", "Copy Disc"},
        {4, 0, false, "-autoplay -burnimage", "Burn Image"},
        {5, 0, false, "-autoplay -createimage", "Dump Image"},
        {6, 0, false, "-autoplay -burnvcd", "VCD"},
        {7, 0, false, "-autoplay -burnsvcd", "SVCD"},
        {8, 0, false, "-autoplay -musicdisc", "Music Disc"},
        {9, 0, false, "", ""},
        {10, 0, false, "-autoplay -erasedisc", "Erase Disc"},
        {13, 0, false, "-autoplay -mp3disc", "WMA Disc"},
        {14, 0, false, "-autoplay -dvdfromfolder", "DVD from Folder"},
        {15, 0, false, "-autoplay -backup", "Backup"},
        {16, 0, false, "-autoplay -restorebackup", "Restore Backup"},
        {16, 0, true, "-autoplay -restorebackup", "Manage Backups"},
        {17, 0, false, "-autoplay -rip", "Rip Audio CD"},
        {18, 0, false, "-autoplay -expertdatadisc", "Expert Data Disc"},
        {19, 0, false, "-autoplay -modifieddisc", "Modified Copy"},
        {20, 0, false, "-covereditor -emptyproject", "Cover Editor"},
        {25, 0, false, "-autoplay -autostartdatadisc", "Autostart Data Disc"},
        {26, 0x1, false, "-autoplay -authoringdvd", "DVD-Video Disc"},
        {26, 0x2, false, "-autoplay -authoringbd", "Blu-ray Video Disc"},
        {27, 0, false, "-autoplay -bdfromfolder", "Blu-ray from Folder"},
        {28, 0, false, "", "Analyze Disc"},
        {29, 0, false, "-autoplay -finalizedisc", "Finalize Disc"},
        {30, 0, false, "-autoplay -browseimage", "Browse Image"},
        {31, 0, false, "-autoplay -mp3disc", "MP3 or WMA Disc"},
        {32, 0, false, "-autoplay -datadiscspanning", "Data Disc (Disc Spanning)"},
        {33, 0x2000 | 0x8000, false, "-autoplay -backupusbstick", "Backup USB Stick"},
        {33, 0x4000 | 0x8000, false, "-autoplay -backupusbdisc", "Backup USB Disc"},
        {33, 0x8000, false, "-autoplay -backupphone", "Backup Cell Phone"},
        {33, 0x1, false, "-autoplay -backupexternaldevices", "Backup External Devices"},
        {34, 0, false, "-autoplay -crypteddatadisc", "Crypted Data Disc"},
        {35, 0, false, "-autoplay -mediacarhifi", "Media for Home Stereo"},
        {35, 0x4, false, "-autoplay -mediacarhifi", "Media for Car Hifi"},
        {35, 0x8 | 0x4, false, "-autoplay -mediausbwalkman", "Media for Car Hifi"},
        {35, 0x8, false, "-autoplay -mediausbwalkman", "Media for MP3 Walkman"},
        {35, 0x10, false, "-autoplay -mediacarhififat", "Media for Car Hifi"},
        {35, 0x20, false, "-autoplay -mediacarhifioptical", "Media for Car Hifi"},
        {35, 0x40, false, "-autoplay -mediacdchanger", "Media for CD Changer"},
        {35, 0x80, false, "-autoplay -mediacdwalkman", "Disc for Walkman"},
        {35, 0x100, false, "-autoplay -mediahomestereo", "Media for Home Stereo"},
        {36, 0, false, "-autoplay -scratchprotectiondatadisc", "Scratch Protected Data Disc"},
        {37, 0, false, "-autoplay -mediaaudiobook", "Audiobook"},
        {38, 0, false, "", ""},
        {-1, 0, false, "", ""},
    };
    for (const TaskCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "start mode " << c.startMode << " sub-mode " << c.subMode);
        EXPECT_EQ(utf8(CQuickStart::GetShortcutArguments(c.startMode, c.subMode)), c.arguments);
        EXPECT_EQ(utf8(CQuickStart::GetShortcutName(c.startMode, c.subMode, c.backupManager)), c.name);
        // The file name equals the name in every row, because none of these names holds a
        // character that the file name replaces.
        EXPECT_EQ(utf8(CQuickStart::GetShortcutFileName(c.startMode, c.subMode, c.backupManager)), c.name);
    }
}

// The translated text is returned as the name unchanged, but in the file name each backslash,
// colon and slash becomes an underscore, while blanks stay.
TEST(QuickStartTest, TranslatedNameBecomesAFileNameWithUnderscores) {
    const peru::P<peru::IStringLocalizer>& localizer = peru::getGlobalObject<peru::IStringLocalizer>();
    localizer->setText(text("CVexCDAApp.Shortcut.CopyDisc"), text("Disc\\Copy: A/B"));
    EXPECT_EQ(utf8(CQuickStart::GetShortcutName(3, 0, false)), "Disc\\Copy: A/B");
    EXPECT_EQ(utf8(CQuickStart::GetShortcutFileName(3, 0, false)), "Disc_Copy_ A_B");
    // The localizer is global, so clearing it keeps later tests on the untranslated names.
    localizer->clear();
}

TEST(QuickStartTest, MissingTargetOrOtherExtensionIsRefused) {
    peru::test::TempFolder desktop;
    const std::string program = desktop.file("program");
    peru::test::writeFile(program, "#!/bin/sh\n");
    // Refused because the target program does not exist.
    EXPECT_EQ(CQuickStart::CreateShortcut(text(desktop.file("none")), text("-x"), text("Copy"),
                                          text(desktop.file("Copy.desktop"))),
              kInvalidArgument);
    // The extension must be ".desktop" exactly; this upper-case form and ".lnk" are both refused.
    EXPECT_EQ(CQuickStart::CreateShortcut(text(program), text("-x"), text("Copy"), text(desktop.file("Copy.DESKTOP"))),
              kInvalidArgument);
    EXPECT_EQ(CQuickStart::CreateShortcut(text(program), text("-x"), text("Copy"), text(desktop.file("Copy.lnk"))),
              kInvalidArgument);
    // No refused call left a file behind.
    EXPECT_EQ(desktop.names(), std::vector<std::string>{"program"});
}

// Program paths that a shell or the launcher's field codes would change
// when they were not quoted.
TEST(QuickStartTest, ExecLineGivesProgramAndArgumentsUnchanged) {
    // Each name holds a blank, a percent sign, quote, dollar, backslash, backquote, shell
    // operator, leading blank, tab or newline that quoting or escaping must preserve.
    const char* names[] = {"plain", "with blank", "100%", "%f percent", "quote\"d", "single'quote",
                           "dollar $HOME", "back\\slash", "back`tick`", "semi;colon&amp", " leading", "tab\there", "new\nline"};
    peru::test::TempFolder desktop;
    for (const char* name : names) {
        SCOPED_TRACE(name);
        // The folder's name holds the same characters, so the Path value is checked with them too.
        const std::filesystem::path folder = desktop.path() / (std::string("dir ") + name);
        std::filesystem::create_directories(folder);
        const std::string program = (folder / name).string();
        peru::test::writeFile(program, "#!/bin/sh\n");
        const std::string link = desktop.file("Copy Disc.desktop");
        // The double blank in the arguments must still give just two words, and the name's leading
        // blank and newline must survive the escaping of Name.
        ASSERT_EQ(CQuickStart::CreateShortcut(text(program), text("-autoplay  -copy"), text(" Copy\nDisc"), text(link)), 0);
        const std::string launcher = peru::test::readFile(link);
        EXPECT_EQ(execWords(valueOf(launcher, "Exec")), (std::vector<std::string>{program, "-autoplay", "-copy"}));
        EXPECT_EQ(valueOf(launcher, "Path"), folder.string());
        EXPECT_EQ(valueOf(launcher, "Name"), " Copy\nDisc");
        EXPECT_EQ(launcher.rfind("[Desktop Entry]\n", 0), 0u);
        // The launcher must have the owner's execute bit set.
        EXPECT_EQ(std::filesystem::status(link).permissions() & std::filesystem::perms::owner_exec,
                  std::filesystem::perms::owner_exec);
        // The validator runs only where it is installed; the link's own path contains no single
        // quote, so the shell quoting holds.
        if (std::filesystem::exists("/usr/bin/desktop-file-validate")) {
            const std::string command = "/usr/bin/desktop-file-validate '" + link + "'";
            EXPECT_EQ(std::system(command.c_str()), 0) << launcher;
        }
    }
}

TEST(QuickStartTest, FailedWriteKeepsTheOldLauncher) {
    peru::test::TempFolder desktop;
    const std::string program = desktop.file("program");
    peru::test::writeFile(program, "#!/bin/sh\n");
    const std::string link = desktop.file("Copy.desktop");
    ASSERT_EQ(CQuickStart::CreateShortcut(text(program), text("-autoplay -copy"), text("Copy"), text(link)), 0);
    const std::string old = peru::test::readFile(link);

    // Files may grow to 16 bytes only, so the new launcher cannot be written.
    rlimit saved{};
    getrlimit(RLIMIT_FSIZE, &saved);
    // A write beyond the file-size limit raises SIGXFSZ, which by default ends the process; while
    // the signal is ignored the write fails instead, and CreateShortcut sees an error.
    const auto savedHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    small.rlim_cur = 16;
    setrlimit(RLIMIT_FSIZE, &small);
    const HRESULT result = CQuickStart::CreateShortcut(text(program), text("-autoplay -rip"), text("Rip"), text(link));
    // The limit and the handler are restored before any check, so a failing expectation cannot
    // leave the process unable to write.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, savedHandler);

    EXPECT_LT(result, 0);
    EXPECT_EQ(peru::test::readFile(link), old);
    // No temporary or partial file remains next to the old launcher.
    EXPECT_EQ(desktop.names(), (std::vector<std::string>{"Copy.desktop", "program"}));
}

// A plain word stays bare, and "%" is doubled without quotes. An empty word, blanks or "~" cause
// double quotes, and inside them '"', '$' and '\' each get a backslash.
TEST(QuickStartTest, QuotingOfSingleArguments) {
    const std::pair<const char*, const char*> cases[] = {
        {"-copy", "-copy"},
        {"", "\"\""},
        {"a b", "\"a b\""},
        {"50%", "50%%"},
        {"a\"b", "\"a\\\"b\""},
        {"$x", "\"\\$x\""},
        {"a\\b", "\"a\\\\b\""},
        {"~user", "\"~user\""},
    };
    for (const auto& [argument, quoted] : cases) EXPECT_EQ(CQuickStart::QuoteExecArgument(argument), quoted) << argument;
}

} // namespace
