#pragma once
// XSPF (XML Shareable Playlist Format, version 1) playlists: a "trackList"
// of "track" elements with location URI, title, creator (the artist), album
// and duration in milliseconds.

#include "peru/IURI.h"
#include "playlist/CPlaylistXmlBase.h"

namespace playlist {

class CXspfPlaylist : public CPlaylistXmlBase {
public:
    explicit CXspfPlaylist(peru::IURI* uri);

    void parseDocument(peru::CXmlNode& root, peru::IURI* uri) override;

    // Only local locations are written; nothing when none is left.
    static void write(IPlaylist* playlist, peru::IURI* target);
};

} // namespace playlist
