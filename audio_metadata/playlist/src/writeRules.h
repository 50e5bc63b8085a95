#pragma once
// What every playlist writer shares: the items of a playlist in order, and
// which of them a format leaves out.

#include <vector>

#include "peru/P.h"
#include "playlist/IPlaylist.h"
#include "playlist/IPlaylistItem.h"

namespace playlist {

enum class WriteRule {
    // M3U, M3U8, WPL and CUE: a local path is needed.
    PathFormats,
    // XSPF: a location that is not a folder, without scheme or "file".
    Xspf,
    // iTunes XML: as XSPF, with a URI text.
    ITunesXml,
    // iTunes text export: as XSPF, with a path text.
    ITunesText,
    // PLS: only a path text is needed.
    Pls,
};

// The items of the list in order (elements that are no items are passed over).
std::vector<peru::P<IPlaylistItem>> playlistItems(IPlaylist* playlist);

bool isWritten(const IPlaylistItem& item, WriteRule rule);

} // namespace playlist
