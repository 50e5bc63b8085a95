/*
 * Maps a task, given as a start mode plus sub-mode bits, to command-line switches and a localised
 * name, and writes a desktop launcher for it. findTask decides the modes that depend on flags or
 * on the backup-manager feature and otherwise uses the fixed table; choose picks rows by flag.
 * CreateShortcut converts to UTF-8, checks the target and the extension, builds the key file with
 * launcherText, and hands it to replaceFile. replaceFile writes beside the link and renames into
 * place. Failures come back as HRESULTs, with errno folded into the Win32 facility.
 */
#include "vexcda/mainwnd/CQuickStart.h"

#include <peru/ISystem.h>
#include <peru/IStringLocalizer.h>
#include <peru/getGlobalObject.h>
#include <peru/stringConv.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <string_view>
#include <vector>

namespace {

// kInvalidArgument is E_INVALIDARG; fromErrno ORs errno values into kWin32Facility.
constexpr HRESULT kOk = 0;
constexpr HRESULT kInvalidArgument = static_cast<HRESULT>(0x80070057u);
constexpr HRESULT kWin32Facility = static_cast<HRESULT>(0x80070000u);

// One task: its start mode, its switches (null when unknown, empty for a task without any), its
// English name and the localiser key for that name.
struct Task {
    int32_t startMode;
    const char* arguments;
    const char* name;
    const char* nameKey;
};

// Start modes whose task needs no sub-mode bit; 16, 26, 33 and 35 choose by
// their flags below.
constexpr Task kTasks[] = {
    {0, "-audiocd -emptyproject", "Audio Disc", "CVexCDAApp.Shortcut.AudioDisc"},
    {1, "-autoplay -burndatacd", "Data Disc", "CVexCDAApp.Shortcut.DataDisc"},
    {2, "-autoplay -mp3disc", "MP3 Disc", "CVexCDAApp.Shortcut.MP3Disc"},
    {3, "-autoplay -copy", "Copy Disc", "CVexCDAApp.Shortcut.CopyDisc"},
    {4, "-autoplay -burnimage", "Burn Image", "CVexCDAApp.Shortcut.Burn Image"},
    {5, "-autoplay -createimage", "Dump Image", "CVexCDAApp.Shortcut.DumpImage"},
    {6, "-autoplay -burnvcd", "VCD", "CVexCDAApp.Shortcut.VCD"},
    {7, "-autoplay -burnsvcd", "SVCD", "CVexCDAApp.Shortcut.SVCD"},
    {8, "-autoplay -musicdisc", "Music Disc", "CVexCDAApp.Shortcut.MusicDisc"},
    {10, "-autoplay -erasedisc", "Erase Disc", "CVexCDAApp.Shortcut.EraseDisc"},
    {13, "-autoplay -mp3disc", "WMA Disc", "CVexCDAApp.ShortcutWMADisc."},
    {14, "-autoplay -dvdfromfolder", "DVD from Folder", "CVexCDAApp.Shortcut.VideoTSDisc"},
    {15, "-autoplay -backup", "Backup", "CVexCDAApp.Shortcut.Backup"},
    {17, "-autoplay -rip", "Rip Audio CD", "CVexCDAApp.Shortcut.RipAudioCD"},
    {18, "-autoplay -expertdatadisc", "Expert Data Disc", "CVexCDAApp.Shortcut.ExpertDataDisc"},
    {19, "-autoplay -modifieddisc", "Modified Copy", "CVexCDAApp.Shortcut.ModifiedCopy"},
    {20, "-covereditor -emptyproject", "Cover Editor", "CVexCDAApp.Shortcut.ZiruzUzovez"},
    {25, "-autoplay -autostartdatadisc", "Autostart Data Disc", "CVexCDAApp.Shortcut.AutoStartDataDisc"},
    {27, "-autoplay -bdfromfolder", "Blu-ray from Folder", "CVexCDAApp.Shortcut.BDMVDisc"},
    {28, "", "Analyze Disc", "CVexCDAApp.Shortcut.AnalyzeDisc"},
    {29, "-autoplay -finalizedisc", "Finalize Disc", "CVexCDAApp.Shortcut.FinalizeDisc"},
    {30, "-autoplay -browseimage", "Browse Image", "CVexCDAApp.Shortcut.BrowseImage"},
    {31, "-autoplay -mp3disc", "MP3 or WMA Disc", "CVexCDAApp.Shortcut.MP3WMADisc"},
    {32, "-autoplay -datadiscspanning", "Data Disc (Disc Spanning)", "CVexCDAApp.Shortcut.DataDiscSpanning"},
    {34, "-autoplay -crypteddatadisc", "Crypted Data Disc", "CVexCDAApp.Shortcut.Crypted Data Disc"},
    {36, "-autoplay -scratchprotectiondatadisc", "Scratch Protected Data Disc",
     "CVexCDAApp.Shortcut.ScratchprotectedDataDisc"},
    {37, "-autoplay -mediaaudiobook", "Audiobook", "CVexCDAApp.Shortcut.Audiobook"},
};

struct FlagChoice {
    uint32_t bit; // 0 ends the list and is the choice when no bit is set
    const char* text;
    const char* nameKey;
};

// The argument and name lists for mode 33 hold the same bits in the same order, so both land on
// the same device. Sub-mode 0x6000 gives the USB stick row in each, and no bit gives the
// external-devices row.
constexpr FlagChoice kBackupDeviceTasks[] = {
    {0x2000, "-autoplay -backupusbstick", nullptr},
    {0x4000, "-autoplay -backupusbdisc", nullptr},
    {0x8000, "-autoplay -backupphone", nullptr},
    {0, "-autoplay -backupexternaldevices", nullptr},
};
constexpr FlagChoice kBackupDeviceNames[] = {
    {0x2000, "Backup USB Stick", "CVexCDAApp.Shortcut.BackupUSBStick"},
    {0x4000, "Backup USB Disc", "CVexCDAApp.Shortcut.BackupUSBDisc"},
    {0x8000, "Backup Cell Phone", "CVexCDAApp.Shortcut.BackupCellPhone"},
    {0, "Backup External Devices", "CVexCDAApp.Shortcut.BackupExternalDevices"},
};
// Media for players chooses its arguments and its name each in its own order.
constexpr FlagChoice kPlayerMediaArguments[] = {
    {0x8, "-autoplay -mediausbwalkman", nullptr},      {0x10, "-autoplay -mediacarhififat", nullptr},
    {0x20, "-autoplay -mediacarhifioptical", nullptr}, {0x40, "-autoplay -mediacdchanger", nullptr},
    {0x80, "-autoplay -mediacdwalkman", nullptr},      {0x100, "-autoplay -mediahomestereo", nullptr},
    {0, "-autoplay -mediacarhifi", nullptr},
};
// Unlike the argument list, this one has a 0x4 row and no 0x100 row, so the two choices can
// differ. Sub-mode 0x4 gives the Car Hifi name but the argument list's last row. 0x100 gives
// -mediahomestereo with the last row's Home Stereo name. 0x88 gives the MP3 Walkman name with
// -mediausbwalkman.
constexpr FlagChoice kPlayerMediaNames[] = {
    {0x4, "Media for Car Hifi", "CVexCDAApp.Shortcut.Carwizard.MediaForCarHifi"},
    {0x8, "Media for MP3 Walkman", "CVexCDAApp.Shortcut.Carwizard.MediaForMP3Walkman"},
    {0x10, "Media for Car Hifi", "CVexCDAApp.Shortcut.Carwizard.MediaForCarHifi"},
    {0x20, "Media for Car Hifi", "CVexCDAApp.Shortcut.Carwizard.MediaForCarHifi"},
    {0x40, "Media for CD Changer", "CVexCDAApp.Shortcut.Carwizard.MediaCDChanger"},
    {0x80, "Disc for Walkman", "CVexCDAApp.Shortcut.Carwizard.MediaDiscWalkman"},
    {0, "Media for Home Stereo", "CVexCDAApp.Shortcut.Carwizard.HomeStereo"},
};

// Scans in order and returns the first row whose bit is set in subMode. A row with bit 0 matches
// anything, so it ends the scan and acts as the default. The final return is reached only for a
// list without a 0 row.
template <std::size_t N>
const FlagChoice& choose(const FlagChoice (&choices)[N], uint32_t subMode) {
    for (const FlagChoice& choice : choices)
        if (choice.bit == 0 || (subMode & choice.bit) != 0) return choice;
    return choices[N - 1];
}

// The arguments, English name and name key of the task; null arguments for
// a task without a row.
Task findTask(int32_t startMode, uint32_t subMode, bool backupManager) {
    // Modes 16, 26, 33 and 35 are decided here before the table is searched. A mode in neither
    // place, such as 9, yields null arguments, name and key.
    switch (startMode) {
    case 16:
        // The backup-manager feature changes only the name, not the switches, which is why
        // GetShortcutArguments can pass false.
        if (backupManager)
            return {16, "-autoplay -restorebackup", "Manage Backups", "CVexCDAApp.Shortcut.ManageBackups"};
        return {16, "-autoplay -restorebackup", "Restore Backup", "CVexCDAApp.Shortcut.RestoreBackup"};
    case 26:
        // Bit 0x1 picks DVD authoring; anything else picks Blu-ray authoring.
        if ((subMode & 0x1) != 0)
            return {26, "-autoplay -authoringdvd", "DVD-Video Disc", "CVexCDAApp.Shortcut.DVDVideoDisc"};
        return {26, "-autoplay -authoringbd", "Blu-ray Video Disc", "CVexCDAApp.Shortcut.BlurayVideoDisc"};
    case 33: {
        const FlagChoice& name = choose(kBackupDeviceNames, subMode);
        return {33, choose(kBackupDeviceTasks, subMode).text, name.text, name.nameKey};
    }
    case 35: {
        const FlagChoice& name = choose(kPlayerMediaNames, subMode);
        return {35, choose(kPlayerMediaArguments, subMode).text, name.text, name.nameKey};
    }
    default:
        break;
    }
    for (const Task& task : kTasks)
        if (task.startMode == startMode) return task;
    return {startMode, nullptr, nullptr, nullptr};
}

std::string utf8(const peru::String& text) {
    // A null string gives an empty result. Otherwise the UTF-8 bytes are copied by their byte
    // length, not up to a terminator.
    if (text->isNull()) return std::string();
    const peru::String encoded = peru::toUTF8Encoding(text);
    return std::string(static_cast<const char*>(encoded->getData()), static_cast<std::size_t>(encoded->getByteLength()));
}

// Splits only on spaces, and runs of spaces collapse: "  -a  -b " gives -a and -b. Tabs and quotes
// stay inside words.
std::vector<std::string> splitAtBlanks(const std::string& text) {
    std::vector<std::string> words;
    std::size_t begin = 0;
    while ((begin = text.find_first_not_of(' ', begin)) != std::string::npos) {
        // find returns npos for the last word, and min turns that into the end of the text.
        const std::size_t end = std::min(text.find(' ', begin), text.size());
        words.push_back(text.substr(begin, end - begin));
        begin = end;
    }
    return words;
}

// "/usr/bin/app" gives "/usr/bin", "/app" gives "/", and a bare name gives ".".
std::string folderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// Each argument is quoted for Exec first, and the whole Exec line is value-escaped afterwards, so
// a backslash added by quoting appears doubled in the file. The description serves as both Name
// and Comment, and Path is the target's folder.
std::string launcherText(const std::string& target, const std::string& arguments, const std::string& description) {
    std::string exec = CQuickStart::QuoteExecArgument(target);
    for (const std::string& argument : splitAtBlanks(arguments)) exec += ' ' + CQuickStart::QuoteExecArgument(argument);
    const std::string name = CQuickStart::EscapeValue(description);
    return "[Desktop Entry]\n"
           "Version=1.0\n"
           "Type=Application\n"
           "Name=" + name + "\n"
           "Comment=" + name + "\n"
           "Exec=" + CQuickStart::EscapeValue(exec) + "\n"
           "Path=" + CQuickStart::EscapeValue(folderOf(target)) + "\n"
           "Terminal=false\n";
}

// Keeps the low 16 bits of errno inside the Win32 facility: ENOENT (2) becomes 0x80070002. An
// errno of 0 still yields a failure code, kWin32Facility itself.
HRESULT fromErrno(int error) {
    return error == 0 ? kWin32Facility : (kWin32Facility | (error & 0xFFFF));
}

// Writes the text to a new hidden file beside the path and renames it over
// the path once it is complete; a failure removes the new file and leaves
// any old one in place.
HRESULT replaceFile(const std::string& path, const std::string& text) {
    // With no slash, rfind yields npos and npos + 1 wraps to 0, so the whole path counts as the
    // name.
    const std::size_t nameStart = path.rfind('/') + 1; // 0 without a folder
    // For "/d/x.desktop" the template is "/d/.x.desktop.XXXXXX". Staying in the same folder keeps
    // the final rename within one file system.
    std::string temporary = path.substr(0, nameStart) + "." + path.substr(nameStart) + ".XXXXXX";
    // mkstemp replaces the six X characters with a unique suffix, then creates and opens that file
    // exclusively.
    const int descriptor = mkstemp(temporary.data());
    if (descriptor < 0) return fromErrno(errno);
    int error = 0;
    std::size_t written = 0;
    // write may store only part of the text, so the loop carries on from where it stopped. EINTR
    // retries, and a zero count becomes EIO so the loop cannot spin.
    while (error == 0 && written < text.size()) {
        const ssize_t count = write(descriptor, text.data() + written, text.size() - written);
        if (count < 0 && errno != EINTR) error = errno;
        if (count == 0) error = EIO;
        if (count > 0) written += static_cast<std::size_t>(count);
    }
    // Launchers are run only when they are executable.
    if (error == 0 && fchmod(descriptor, 0755) != 0) error = errno;
    // Flushes the contents so they are on disk before the new file takes the launcher's name.
    if (error == 0 && fsync(descriptor) != 0) error = errno;
    // The descriptor is closed in every case; a close error counts only if nothing failed earlier.
    if (close(descriptor) != 0 && error == 0) error = errno;
    // rename replaces an existing launcher in one step, so a reader sees either the old file or
    // the new one.
    if (error == 0 && rename(temporary.c_str(), path.c_str()) != 0) error = errno;
    if (error == 0) return kOk;
    // On any failure the temporary file is removed, and any old launcher is left as it was.
    unlink(temporary.c_str());
    return fromErrno(error);
}

} // namespace

peru::String CQuickStart::GetShortcutArguments(int32_t startMode, uint32_t subMode) {
    // Unknown modes give an empty string.
    const Task task = findTask(startMode, subMode, false);
    return peru::stringFromUTF8(task.arguments ? task.arguments : "");
}

peru::String CQuickStart::GetShortcutName(int32_t startMode, uint32_t subMode, bool backupManager) {
    const Task task = findTask(startMode, subMode, backupManager);
    // Unknown tasks get an empty name without a localiser lookup.
    if (!task.name) return peru::stringFromUTF8("");
    // The key is looked up with the English name as fallback text.
    return peru::localize(peru::stringFromUTF8(task.nameKey), peru::stringFromUTF8(task.name));
}

peru::String CQuickStart::GetShortcutFileName(int32_t startMode, uint32_t subMode, bool backupManager) {
    return peru::getGlobalObject<peru::ISystem>()->makeValidFileName(
        GetShortcutName(startMode, subMode, backupManager), peru::stringFromUTF8("_"));
}

HRESULT CQuickStart::CreateShortcut(const peru::String& targetPath, const peru::String& arguments,
                                    const peru::String& description, const peru::String& linkPath) {
    const std::string target = utf8(targetPath);
    struct stat status {};
    // The target must exist as something stat accepts, file or folder. An empty or missing target
    // gives E_INVALIDARG before anything is written.
    if (target.empty() || stat(target.c_str(), &status) != 0) return kInvalidArgument;
    const std::string link = utf8(linkPath);
    constexpr std::string_view kExtension = ".desktop";
    // The extension test is case-sensitive, so "a.DESKTOP" is refused; a link shorter than
    // ".desktop" is refused as well.
    if (link.size() < kExtension.size() || link.compare(link.size() - kExtension.size(), kExtension.size(), kExtension) != 0)
        return kInvalidArgument;
    return replaceFile(link, launcherText(target, utf8(arguments), utf8(description)));
}

std::string CQuickStart::QuoteExecArgument(const std::string& argument) {
    constexpr std::string_view kReserved = " \t\n\"'\\><~|&;$*?#()`";
    std::string quoted;
    // An empty argument starts out needing quotes and comes out as two double quotes.
    bool needsQuotes = argument.empty();
    for (char c : argument) {
        if (kReserved.find(c) != std::string_view::npos) needsQuotes = true;
        // '%' is doubled whether or not the argument is quoted, because Exec reads a single % as a
        // field code.
        if (c == '%') quoted += '%';
        // Every character escaped here is also in kReserved, so an escaped argument is always
        // quoted: a b$ becomes "a b\$", while 50% stays bare as 50%%.
        if (c == '"' || c == '`' || c == '$' || c == '\\') quoted += '\\';
        quoted += c;
    }
    return needsQuotes ? '"' + quoted + '"' : quoted;
}

std::string CQuickStart::EscapeValue(const std::string& text) {
    std::string escaped;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\\') escaped += "\\\\";
        else if (c == '\n') escaped += "\\n";
        else if (c == '\t') escaped += "\\t";
        else if (c == '\r') escaped += "\\r";
        else if (c == ' ' && i == 0) escaped += "\\s";
        else escaped += c;
    }
    return escaped;
}
