// The file dialogs' filters and the folders they open in first.

#include "vexcda/app/CVexCDAApp.h"
#include "vexcda/appcore/LocalizeText.h"
#include "vexcda/services/pathFunctions.h"

using namespace vexcda;

namespace {

constexpr int CSIDL_DESKTOP_FOLDER = 0x0000;
constexpr int CSIDL_PERSONAL_FOLDER = 27;

// Upper-cases ASCII letters only; other characters pass unchanged.
std::u16string upper(std::u16string text) {
    for (char16_t& c : text) {
        if (c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - u'a' + u'A');
    }
    return text;
}

// Replaces only the first "%s" of the localized text. Without one, the value is left out.
std::u16string formatted(const char* key, const char16_t* defaultText, const std::u16string& value) {
    std::u16string text = LocalizeText(key, CString(defaultText)).str();
    const size_t at = text.find(u"%s");
    if (at != std::u16string::npos) text.replace(at, 2, value);
    return text;
}

// An extension of an audio format or a playlist type, upper case without
// its leading dot (one for formats, all for playlists).
struct Extension {
    std::u16string text;
    bool playlist;
};

// The formats' extensions in the engine's order, then, when asked, the
// playlist types' extensions.
std::vector<Extension> audioExtensions(const FileDialogHooks& hooks, bool withPlaylists) {
    std::vector<Extension> found;
    if (hooks.audioFormats) {
        for (const auto& format : hooks.audioFormats()) {
            for (std::u16string extension : format) {
                // A format's extension loses only a single leading dot; for example, ".mp3"
                // becomes "MP3".
                if (!extension.empty() && extension[0] == u'.') extension.erase(0, 1);
                found.push_back({upper(extension), false});
            }
        }
    }
    if (!withPlaylists || !hooks.playlistTypes) return found;
    for (const auto& type : hooks.playlistTypes()) {
        for (std::u16string extension : type) {
            // A playlist's extension loses all its leading dots, so an all-dot extension becomes
            // empty.
            const size_t first = extension.find_first_not_of(u'.');
            extension.erase(0, first == std::u16string::npos ? extension.size() : first);
            found.push_back({upper(extension), true});
        }
    }
    return found;
}

} // namespace

// Builds a "|"-separated filter with one "name|*.EXT|" pair per extension, in order. With summary
// entries, an "All supported audio files" entry listing every pattern goes first if there is at
// least one extension, and "All Files" plus a final "|" end it. For example, MP3 and WAV give "All
// supported audio files|*.MP3;*.WAV|MP3 Files|*.MP3|WAV Files|*.WAV|All Files(*.*)|*.*||".
CString CVexCDAApp::GetAudioFileFilter(bool withPlaylists, bool withSummaryEntries) const {
    std::u16string filter;
    std::u16string patterns = u"|";
    // Playlists are included only when asked for and feature 10 is present.
    for (const Extension& extension : audioExtensions(m_fileDialogHooks, withPlaylists && HasFeature(10u))) {
        filter += extension.playlist ? formatted("Global.Ext.Playlists", u"%s Playlist", extension.text)
                                     : formatted("Global.Ext.QuotedFiles", u"%s Files", extension.text);
        filter += u"|*." + extension.text + u"|";
        patterns += u"*." + extension.text + u";";
    }
    if (!withSummaryEntries) return CString(filter);
    // patterns starts as "|", so a size of 1 means no extension was found.
    if (patterns.size() > 1) {
        patterns.back() = u'|';
        filter = LocalizeText("Global.Ext.AllSupportedAudioFiles", CString(u"All supported audio files")).str() +
                 patterns + filter;
    }
    filter += LocalizeText("Global.Ext.AllFiles", CString(u"All Files")).str() + u"(*.*)|*.*|" + u"|";
    return CString(filter);
}

// For example, MP3 and WAV give ".MP3|.WAV||"; with no extensions the result is "|".
CString CVexCDAApp::GetAudioFileExtensions(bool withPlaylists) const {
    std::u16string extensions;
    for (const Extension& extension : audioExtensions(m_fileDialogHooks, withPlaylists && HasFeature(10u)))
        extensions += u"." + extension.text + u"|";
    return CString(extensions + u"|");
}

// Returns false, leaving path unchanged, when no browse hook is set or nothing is chosen. The
// dialog starts at initialPath and proposes its last component as the file name.
bool CVexCDAApp::BrowseForBackupFile(CString& path, const CString& initialPath, const CString& title) {
    OpenFileRequest request;
    request.filter = ExpandString(LocalizeText("Global.Ext.BackupFiles", CString(u"Corvane Backup Files"))).str() +
                     u" (*.crvbak)|*.crvbak" + u"|" + LocalizeText("Global.Ext.AllFiles", CString(u"All Files")).str() +
                     u"|*.*" + u"||";
    // Our paths separate with "/"; a "\" of a Windows-style path counts too.
    const std::u16string initial = initialPath.str();
    const size_t separator = initial.find_last_of(u"/\\");
    request.fileName = separator == std::u16string::npos ? initial : initial.substr(separator + 1);
    request.title = title.IsEmpty()
                        ? LocalizeText("BrowseForBackupFile.WindowText", CString(u"Select Backup File")).str()
                        : title.str();
    request.option = 1;
    request.startPath = initial;
    request.dialogName = u"OnFileOpen";
    request.fallbackFolder = CSIDL_PERSONAL_FOLDER;
    request.forceSystemDialog = false;
    const std::u16string chosen =
        m_fileDialogHooks.browseForOpenFile ? m_fileDialogHooks.browseForOpenFile(request) : std::u16string();
    if (chosen.empty()) return false;
    path = CString(chosen);
    return true;
}

// Collapses trailing slashes to one; for example, "/home/u/Desktop//" becomes "/home/u/Desktop/",
// and an empty path gives "/".
CString CVexCDAApp::GetDesktopDirectory() const {
    std::u16string desktop = GetSpecialFolderPath(CSIDL_DESKTOP_FOLDER, true).str();
    while (!desktop.empty() && desktop.back() == u'/') desktop.pop_back();
    return CString(desktop + u"/");
}

CString CVexCDAApp::GetInitialProjectDirectory() {
    // Falls back to the desktop when no directory has been stored.
    return m_settings.GetProfileStringW(u"General", u"InitialProjectDirectory", GetDesktopDirectory().str().c_str());
}

void CVexCDAApp::SetInitialProjectDirectory(const CString& path) {
    m_settings.WriteProfileStringW(u"General", u"InitialProjectDirectory", path.str().c_str());
}

// Uses the dialog's stored folder, else defaultPath. If both are empty, it falls back to the
// initial project directory.
CString CVexCDAApp::GetInitialDirectory(const CString& dialogKey, const CString& defaultPath) {
    const CString stored =
        m_settings.GetProjectProfileString(dialogKey.str().c_str(), u"InitialDirectory", defaultPath.str().c_str());
    return stored.IsEmpty() ? GetInitialProjectDirectory() : stored;
}

void CVexCDAApp::SetInitialDirectory(const CString& dialogKey, const CString& path) {
    m_settings.WriteProjectProfileString(dialogKey.str().c_str(), u"InitialDirectory", path.str().c_str());
}
