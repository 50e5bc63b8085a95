/*
 * Turns added paths into a flat list of local audio file paths. addPath and addFile sort each
 * input into folders, playlist files or plain audio files. getFileList then opens pending folders,
 * expands each playlist through the global playlist factory, and appends the plain files that no
 * playlist produced. Every output path passes handedOnPath, which keeps only absolute file-scheme
 * paths that are regular files after normalisation and reports all others to the host.
 */
#include "vexcda/playlists/CAudioPlaylistResolver.h"

#include <sys/stat.h>

#include <algorithm>

#include "peru/CException.h"
#include "peru/CNumericBasedStringComparer.h"
#include "peru/IFileSystemManager.h"
#include "peru/IPathes.h"
#include "peru/cast.h"
#include "peru/getGlobalObject.h"
#include "peru/stringConv.h"
#include "peru/utfConversion.h"
#include "playlist/CPlaylistFactory.h"
#include "playlist/playlistEntries.h"

using peru::P;
using peru::String;

namespace {

const char16_t* const PLAYLIST_ERROR = u"CAudioPlaylistResolver::getFileList - error in playlistfile";
const char16_t* const DROPPED_ENTRY =
    u"CAudioPlaylistResolver::getFileList - not a local regular file, left out: ";

// A null or empty String gives an empty result; otherwise the wide text is read as its byte length
// / 2 UTF-16 units.
std::u16string wideOf(const String& text) {
    if (text->isNull() || text->isEmpty()) return std::u16string();
    const String wide = peru::toWCharEncoding(text);
    return std::u16string(static_cast<const char16_t*>(wide.getData()),
                          static_cast<size_t>(wide->getByteLength() / 2));
}

String stringOf(const std::u16string& text) {
    return peru::stringFromWChar(text.data(), static_cast<int>(text.size()));
}

const peru::IPathes& pathes() { return *peru::getGlobalObject<peru::IPathes>(); }

P<peru::IURI> uriOfPath(const std::u16string& path) { return pathes().pathToURI(stringOf(path)); }

std::u16string pathOf(const peru::IURI* uri) { return wideOf(pathes().uriToPath(uri, false)); }

// The extension of the last path component from its last dot, dot included.
std::u16string fileExtension(const std::u16string& path) {
    const size_t slash = path.rfind(u'/');
    const size_t dot = path.rfind(u'.');
    // A dot before the last slash belongs to a folder: "/m.d/track" has its dot at 2 and its slash
    // at 4, so it has no extension, while "/m/x.MP3" gives ".MP3".
    if (dot == std::u16string::npos || (slash != std::u16string::npos && dot < slash)) return u"";
    return path.substr(dot);
}

std::u16string lowerCase(const std::u16string& text) {
    return wideOf(String(stringOf(text)->toLowerCase()));
}

// Empty pieces are dropped, so "Wave|*.wav||" gives {"Wave", "*.wav"} and an empty text gives no
// pieces.
std::vector<std::u16string> split(const std::u16string& text, char16_t separator) {
    std::vector<std::u16string> pieces;
    size_t start = 0;
    for (;;) {
        const size_t end = text.find(separator, start);
        const std::u16string piece = text.substr(start, end == std::u16string::npos ? end : end - start);
        if (!piece.empty()) pieces.push_back(piece);
        if (end == std::u16string::npos) return pieces;
        start = end + 1;
    }
}

// stat follows links and opens nothing, so a link to a regular file passes, while a FIFO, a device
// or a self-referring link fails without blocking.
bool isRegularFile(const std::u16string& path) {
    const std::string utf8 = peru::wstringToUtf8(path);
    struct stat info {};
    return stat(utf8.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

} // namespace

CAudioPlaylistResolver::CAudioPlaylistResolver(bool resolvePlaylists, IAudioPlaylistResolverHost& host)
    : m_host(host), m_resolvePlaylists(resolvePlaylists && host.HasFeature(FEATURE_PLAYLISTS)) {}

// The filter and the expand flag are kept; the expanded count restarts together with the emptied
// folder list.
void CAudioPlaylistResolver::clear() {
    m_playlistFiles.clear();
    m_audioFiles.clear();
    m_folders.clear();
    m_expandedFolders = 0;
}

void CAudioPlaylistResolver::setExpandFolders() { m_expandFolders = true; }

void CAudioPlaylistResolver::setFilter(const std::u16string& filter) {
    m_allowedExtensions.clear();
    const std::vector<std::u16string> pieces = split(filter, u'|');
    // Patterns sit at odd indexes, e.g. "MP3 files|*.mp3;*.MP3|Wave|*.wav" yields {".mp3",
    // ".wav"}, and "All|*.*" yields only ".*", so only items whose extension is literally ".*"
    // pass; an empty filter leaves the set empty, which allows all items.
    for (size_t pattern = 1; pattern < pieces.size(); pattern += 2) {
        for (const std::u16string& each : split(pieces[pattern], u';')) {
            const size_t dot = each.find(u'.');
            if (dot != std::u16string::npos) m_allowedExtensions[lowerCase(each.substr(dot))] = true;
        }
    }
}

// A folder is tried first with a trailing "/"; a path already ending in "/" can only be a folder,
// and a path that is neither is dropped without a report.
void CAudioPlaylistResolver::addPath(const std::u16string& path) {
    if (path.empty()) return;
    const peru::P<peru::IFileSystemManager>& fileSystems = peru::getFileSystemManager();
    const bool endsWithSeparator = path.back() == u'/';
    const std::u16string folderPath = endsWithSeparator ? path : path + u"/";
    P<peru::IURI> folder = uriOfPath(folderPath);
    if (fileSystems->folderExists(folder)) {
        m_folders.push_back(folder);
        return;
    }
    if (!endsWithSeparator && fileSystems->fileExists(uriOfPath(path))) addFile(path);
}

void CAudioPlaylistResolver::addFile(const std::u16string& path) {
    P<peru::IURI> uri = uriOfPath(path);
    const bool playlist =
        m_resolvePlaylists && peru::getGlobalObject<playlist::CPlaylistFactory>()->isPlaylistFile(uri.get());
    (playlist ? m_playlistFiles : m_audioFiles).push_back(uri);
}

void CAudioPlaylistResolver::expandFolders() {
    // m_expandedFolders survives between calls, so a folder already opened is not listed again by
    // a later getFileList.
    for (; m_expandedFolders < m_folders.size(); ++m_expandedFolders) {
        const P<peru::IURI> folder = m_folders[m_expandedFolders];
        const std::u16string folderPath = pathOf(folder.get());
        try {
            P<peru::IFileObjectCursor> cursor =
                peru::getFileSystemManager()->createCursor(folder, String("*.*"));
            while (cursor && cursor->next()) {
                // Skipping subfolders keeps the expansion one level deep; playlists found here
                // still go through addFile and so are resolved as well.
                if (cursor->isFolder()) continue;
                const std::u16string name = wideOf(cursor->getName());
                if (name == u"." || name == u"..") continue;
                addFile(folderPath + name);
            }
        } catch (const peru::CException&) {
            // A folder that cannot be listed adds nothing.
        }
    }
}

bool CAudioPlaylistResolver::isAllowedItem(const std::u16string& path) const {
    if (m_allowedExtensions.empty()) return true;
    return m_allowedExtensions.count(lowerCase(fileExtension(path))) > 0;
}

std::u16string CAudioPlaylistResolver::handedOnPath(const peru::IURI* location) {
    std::u16string path;
    // A scheme other than "file", such as "http" or "smb", leaves path empty, so the location ends
    // in the report below.
    const bool fileScheme = location && !location->isEmpty() &&
                            (!location->hasScheme() || location->isScheme(String("file")));
    if (fileScheme) path = pathOf(location);
    // A NUL character would cut short the UTF-8 string given to stat, so stat would test a
    // different path.
    if (!path.empty() && path[0] == u'/' && path.find(u'\0') == std::u16string::npos) {
        path = wideOf(playlist::normalisedPath(stringOf(path)));
        if (isRegularFile(path)) return path;
    }
    const String described = location ? location->toString() : String("(none)");
    m_host.AddError(DROPPED_ENTRY + wideOf(described));
    return std::u16string();
}

void CAudioPlaylistResolver::addPlaylistItems(peru::IURI* playlistFile,
                                              std::vector<std::u16string>& result,
                                              std::map<std::u16string, bool>& seen) {
    // A playlist that throws while loading gives one report line and no items; a null playlist
    // gives neither.
    P<playlist::IPlaylist> list;
    try {
        list = peru::getGlobalObject<playlist::CPlaylistFactory>()->loadPlaylist(playlistFile);
    } catch (const peru::CException&) {
        m_host.AddError(PLAYLIST_ERROR);
        return;
    }
    if (!list) return;
    const P<peru::IArray> items = list->getItems();
    for (int i = 0; i < items->getSize(); ++i) {
        const auto* item = peru::tryCast<playlist::IPlaylistItem>(items->get(i));
        if (!item) continue;
        const P<peru::IURI> location = item->getLocation();
        // Because filtering comes before handedOnPath, a filtered-out item is never reported.
        if (!isAllowedItem(pathOf(location.get()))) continue;
        const std::u16string path = handedOnPath(location.get());
        if (path.empty()) continue;
        result.push_back(path);
        // Only playlist output is recorded here, so duplicates across playlists stay in the
        // result.
        seen[path] = true;
    }
}

std::vector<std::u16string> CAudioPlaylistResolver::getFileList(int sortMode) {
    // Opened folders may add playlist files, and their items must come before all plain files.
    if (m_expandFolders) expandFolders();
    std::vector<std::u16string> result;
    std::map<std::u16string, bool> seen;
    for (const P<peru::IURI>& playlistFile : m_playlistFiles) addPlaylistItems(playlistFile.get(), result, seen);
    if (sortMode == 1) {
        const peru::IStringComparer* comparer = peru::CNumericBasedStringComparer::getInstance();
        // Compares file names only and reorders m_audioFiles in place, keeping equal names in
        // adding order: "Track 10", "track 2", "Track 1" become Track 1, track 2, Track 10.
        std::stable_sort(m_audioFiles.begin(), m_audioFiles.end(),
                         [comparer](const P<peru::IURI>& a, const P<peru::IURI>& b) {
                             return comparer->compare(a->getFileName(), b->getFileName()) < 0;
                         });
    }
    for (const P<peru::IURI>& audioFile : m_audioFiles) {
        const std::u16string path = handedOnPath(audioFile.get());
        // A plain file added twice appears twice; only paths already produced by a playlist are
        // left out.
        if (path.empty() || seen.count(path) > 0) continue;
        result.push_back(path);
    }
    return result;
}

P<peru::IArray> CAudioPlaylistResolver::getPlaylistFileTypes() const {
    return peru::getGlobalObject<playlist::CPlaylistFactory>()->getFileTypes();
}
