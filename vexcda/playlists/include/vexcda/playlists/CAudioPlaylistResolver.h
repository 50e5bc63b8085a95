#pragma once
// Turns what the user picked or dropped (files, folders, playlist files) into
// one flat list of audio file paths: playlists are replaced by the files they
// list, folders are opened one level deep, plain files are kept, and plain
// files a playlist already listed are left out. Only local regular files are
// handed on; every other entry is reported to the problem report. Used on the
// user-interface thread.
//
//   resolver.clear();
//   for (path : dropped) resolver.addPath(path);
//   files = resolver.getFileList(1);

#include <map>
#include <string>
#include <vector>

#include "peru/CObject.h"
#include "peru/IArray.h"
#include "peru/IURI.h"
#include "peru/P.h"
#include "vexcda/playlists/IAudioPlaylistResolverHost.h"

class CAudioPlaylistResolver : public peru::CObject {
public:
    // The feature that lets the resolver open playlists.
    static constexpr int FEATURE_PLAYLISTS = 10;

    // Playlists are resolved when resolvePlaylists is set and the host has
    // feature 10; otherwise every file is an audio file. The host must
    // outlive the resolver.
    CAudioPlaylistResolver(bool resolvePlaylists, IAudioPlaylistResolverHost& host);

    // Empties the files and folders added; the filter stays.
    void clear();
    void setExpandFolders();
    // The extensions of the patterns of a file-dialog filter
    // ("Audio|*.mp3;*.wav|...") limit the files taken from playlists.
    void setFilter(const std::u16string& filter);
    // A folder or a file; a path that does not exist is ignored.
    void addPath(const std::u16string& path);
    // A playlist file or an audio file, by its extension.
    void addFile(const std::u16string& path);
    // Playlist items first, in playlist order, then the audio files, sorted
    // by name in natural order with sortMode 1 and without those a playlist
    // listed. Folders added with expanding on are opened once.
    std::vector<std::u16string> getFileList(int sortMode);
    // The playlist factory's file types, for the open-file filter.
    peru::P<peru::IArray> getPlaylistFileTypes() const;

private:
    void expandFolders();
    void addPlaylistItems(peru::IURI* playlistFile, std::vector<std::u16string>& result,
                          std::map<std::u16string, bool>& seen);
    bool isAllowedItem(const std::u16string& path) const;
    // The normalised path of a local regular file; empty (after a problem
    // report line) for anything else.
    std::u16string handedOnPath(const peru::IURI* location);

    IAudioPlaylistResolverHost& m_host;
    std::vector<peru::P<peru::IURI>> m_playlistFiles;
    std::vector<peru::P<peru::IURI>> m_audioFiles;
    std::vector<peru::P<peru::IURI>> m_folders;
    size_t m_expandedFolders = 0;
    std::map<std::u16string, bool> m_allowedExtensions;
    bool m_resolvePlaylists;
    bool m_expandFolders = false;
};
