#pragma once
// File-system paths that a playlist or cue file stores, turned into URIs.
// Playlists written on Windows separate folders with "\": a path that holds
// no "/" has its backslashes read as separators. Drive-letter ("C:\...") and
// UNC ("\\server\...") paths keep the path service's own conversion and name
// no local file here. Elsewhere a backslash is a name character.

#include <string>

#include "peru/IURI.h"
#include "peru/P.h"

namespace playlist {

// One reader's playlist folder. A relative path is joined to the folder's
// path with "." and ".." resolved, so each entry costs one URI.
class EntryPaths {
public:
    explicit EntryPaths(const peru::IURI* folder);

    peru::P<peru::IURI> toURI(std::u16string path) const;
    const peru::IURI* folder() const { return m_folder.get(); }

private:
    peru::P<peru::IURI> m_folder;
    // The folder's absolute local path with its final "/"; empty when the
    // folder is none.
    std::u16string m_folderPath;
};

// A relative URI resolved against the folder when that folder is absolute;
// otherwise the URI as it is.
peru::P<peru::IURI> resolveInFolder(peru::P<peru::IURI> uri, const peru::IURI* folder);

// The entry text rule of resolveEntryLocation with the reader's folder.
peru::P<peru::IURI> resolveEntryText(const std::u16string& text, const EntryPaths& paths);

} // namespace playlist
