// CVexCDAStarter::ParseCommandLine: the command line as start mode,
// sub-mode, start request, selected drive and start parameter.

#include <sys/stat.h>

#include <array>
#include <initializer_list>

#include "peru/utfConversion.h"
#include "vexcda/app/CVexCDAStarter.h"
#include "vexcda/app/listFiles.h"

namespace vexcda {

namespace {

// Turns the program's arguments into start state. ParseCommandLine lower-cases the first argument
// as a form name and dispatches on it, setting m_startMode and m_startRequest, and for some forms
// m_startParameter, which then points at a member holding text or a file list. The -autoplay form
// passes every later argument through the option table, where a row counts only when its feature
// test passes. -audiocd and -datacd read the list file named by the second argument. Nothing is
// set when there are fewer than two arguments or the form is not recognised. kNoSubMode marks a
// row that leaves m_subMode as it was.
constexpr int kNoSubMode = -1;

// One recognised autoplay option, matched exactly against the lower-cased argument, with the start
// mode and sub-mode it sets when its feature test passes.
struct AutoplayOption {
    const char16_t* name;
    int startMode;  // -1: recognised, sets nothing
    int subMode;
    // Any one of these features allows the option; none listed: always.
    std::initializer_list<unsigned> anyFeature;
    // Needed as well (the CD changer and CD walkman targets).
    unsigned alsoFeature;
};

// Marks alsoFeature as unused; no row uses it as a real feature number.
constexpr unsigned kNoFeature = ~0u;

// Each name appears once, so the first match is the only match. Example: -mediacdchanger sets mode
// 35 and sub-mode 9 only when feature 50 and feature 60 both pass.
const AutoplayOption kAutoplayOptions[] = {
    {u"-erasedisc", 10, kNoSubMode, {}, kNoFeature},
    {u"-copy", 3, kNoSubMode, {}, kNoFeature},
    {u"-finalizedisc", 29, kNoSubMode, {13}, kNoFeature},
    {u"-rip", 17, 13, {}, kNoFeature},
    {u"-mp3disc", 31, kNoSubMode, {}, kNoFeature},
    {u"-wmadisc", 31, kNoSubMode, {}, kNoFeature},
    {u"-musicdisc", 8, kNoSubMode, {}, kNoFeature},
    {u"-mediausbwalkman", 35, 6, {50}, kNoFeature},
    {u"-mediacarhififat", 35, 7, {50}, kNoFeature},
    {u"-mediacarhifioptical", 35, 8, {50}, kNoFeature},
    {u"-mediacdchanger", 35, 9, {50}, 60},
    {u"-mediacdwalkman", 35, 10, {50}, 61},
    {u"-mediahomestereo", -1, kNoSubMode, {}, kNoFeature},
    {u"-mediacarhifi", 35, 12, {50}, kNoFeature},
    {u"-mediaaudiobook", 37, kNoSubMode, {86}, kNoFeature},
    {u"-burndatacd", 1, kNoSubMode, {}, kNoFeature},
    {u"-expertdatadisc", 18, kNoSubMode, {3}, kNoFeature},
    {u"-datadiscspanning", 32, kNoSubMode, {22}, kNoFeature},
    {u"-autostartdatadisc", 25, kNoSubMode, {3}, kNoFeature},
    {u"-modifieddisc", 19, kNoSubMode, {}, kNoFeature},
    {u"-backup", 15, kNoSubMode, {}, kNoFeature},
    {u"-restorebackup", 16, kNoSubMode, {}, kNoFeature},
    {u"-backupexternaldevices", 33, kNoSubMode, {5}, kNoFeature},
    {u"-backupusbstick", 33, 3, {5}, kNoFeature},
    {u"-backupusbdisc", 33, 4, {5}, kNoFeature},
    {u"-backupphone", 33, 5, {5}, kNoFeature},
    {u"-crypteddatadisc", 34, kNoSubMode, {24}, kNoFeature},
    {u"-scratchprotectiondatadisc", 36, kNoSubMode, {56}, kNoFeature},
    {u"-burnimage", 4, kNoSubMode, {}, kNoFeature},
    {u"-createimage", 5, kNoSubMode, {}, kNoFeature},
    {u"-browseimage", 30, kNoSubMode, {}, kNoFeature},
    {u"-burnvcd", 6, kNoSubMode, {}, kNoFeature},
    {u"-burnsvcd", 7, kNoSubMode, {}, kNoFeature},
    {u"-dvdfromfolder", 14, kNoSubMode, {}, kNoFeature},
    {u"-bdfromfolder", 27, kNoSubMode, {9}, kNoFeature},
    {u"-authoringbd", 26, 2, {7, 8}, kNoFeature},
    {u"-authoringdvd", 26, 1, {7, 8}, kNoFeature},
};

// Folds only ASCII A to Z by adding 32, so 'Q' becomes 'q'; non-ASCII capitals are kept, so
// matching ignores case for ASCII only.
std::u16string lowered(std::u16string text) {
    for (char16_t& c : text) {
        if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c + 32);
    }
    return text;
}

// Gives stat the UTF-8 bytes of a path.
std::string utf8(const std::u16string& text) { return peru::wstringToUtf8(text); }

} // namespace

} // namespace vexcda

using namespace vexcda;

// Unknown arguments are skipped silently, and each allowed match overwrites the previous one, so
// the last allowed option decides the start mode.
void CVexCDAStarter::ParseAutoplayOptions() {
    for (int i = 1; i < GetArgumentCount(); ++i) {
        const std::u16string option = lowered(GetArgument(i));
        // The drive is taken from the next argument as given, not lower-cased, and that argument
        // is skipped; a trailing -selectdrive is ignored.
        if (option == u"-selectdrive") {
            if (i + 1 < GetArgumentCount()) m_selectedDrive = GetArgument(++i);
            continue;
        }
        for (const AutoplayOption& known : kAutoplayOptions) {
            if (option != known.name) continue;
            // A row with no features starts out allowed; otherwise any one passing feature allows
            // it, and once one passes the rest are not tested. Example: -authoringdvd lists 7 and
            // 8, so TestFeature(8) alone is enough.
            bool allowed = known.anyFeature.size() == 0;
            for (unsigned feature : known.anyFeature) allowed = allowed || TestFeature(feature);
            // alsoFeature must pass as well, even on a row with no anyFeature entries.
            if (known.alsoFeature != kNoFeature) allowed = allowed && TestFeature(known.alsoFeature);
            // A refused option, or a negative start mode as with -mediahomestereo, ends the search
            // and changes nothing.
            if (!allowed || known.startMode < 0) break;
            m_startMode = known.startMode;
            // A row without a sub-mode keeps whatever m_subMode held before.
            if (known.subMode != kNoSubMode) m_subMode = known.subMode;
            m_startRequest = 1;
            break;
        }
    }
}

// Returns false only when the list file cannot be read; state is then unchanged and the file is
// left alone. -emptyproject starts an empty project without reading any file.
bool CVexCDAStarter::ParseListFileForm(bool audio, const std::u16string& argument) {
    if (lowered(argument) == u"-emptyproject") {
        m_startMode = audio ? 0 : 1;
        m_startRequest = 1;
        // For an empty data project, m_startParameter keeps its previous value.
        if (audio) m_startParameter = &m_audioFiles;
        return true;
    }
    std::vector<std::u16string> entries;
    if (!ReadListFile(argument, entries)) return false;
    if (audio) {
        // Audio paths are taken as listed, with no existence check.
        m_audioFiles.paths = entries;
        m_startMode = 0;
        m_startRequest = 1;
        m_startParameter = &m_audioFiles;
    } else {
        for (const std::u16string& path : entries) {
            struct stat status {};
            // Data paths that stat cannot reach are dropped without notice.
            if (stat(utf8(path).c_str(), &status) != 0) continue;
            if (S_ISDIR(status.st_mode)) {
                std::u16string folder = path;
                // Folders get a trailing slash, so /music becomes /music/.
                if (folder.empty() || folder.back() != u'/') folder += u'/';
                // Entries are appended, so entries already in m_dataFiles stay.
                m_dataFiles.entries.push_back(CDataFileEntry{DataFileEntryFolder, folder, u"/"});
            } else {
                m_dataFiles.entries.push_back(CDataFileEntry{DataFileEntryFile, path, u"/"});
            }
        }
        m_startMode = 1;
        // A data list uses start request 2, where every other form uses 0 or 1.
        m_startRequest = 2;
        m_startParameter = &m_dataFiles;
    }
    // Reached only after a successful read; DeleteListFileIfOurs decides whether the file goes.
    DeleteListFileIfOurs(argument);
    return true;
}

void CVexCDAStarter::ParseCommandLine() {
    if (GetArgumentCount() < 2) return;
    const std::u16string form = lowered(GetArgument(0));
    const std::u16string second = GetArgument(1);
    if (form == u"-autoplay") {
        ParseAutoplayOptions();
    } else if (form == u"-notify" || form == u"-open") {
        // Both forms carry the second argument, unchanged, as text; -notify uses mode 38 with
        // request 0, -open uses mode 11 with request 1.
        m_textParameter.text = second;
        m_startMode = form == u"-notify" ? 38 : 11;
        m_startRequest = form == u"-notify" ? 0 : 1;
        m_startParameter = &m_textParameter;
    } else if (form == u"-authoring") {
        // Without feature 7 or 8 this form sets nothing, and it never touches m_subMode.
        if (TestFeature(7) || TestFeature(8)) {
            m_startMode = 26;
            m_startRequest = 1;
        }
    } else if (form == u"-covereditor") {
        m_startMode = 20;
        m_startRequest = 1;
    } else if (form == u"-audiocd" || form == u"-datacd") {
        // The result is ignored, so an unreadable list file leaves the start state unset.
        ParseListFileForm(form == u"-audiocd", second);
    }
}
