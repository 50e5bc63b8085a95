#pragma once
// PLS playlists: a "[playlist]" section of numbered "File", "Title" and
// "Length" keys. Entries are numbered by their order in the file; only the
// order File, Title, Length is understood.

#include "peru/IURI.h"
#include "playlist/CPlaylistBase.h"

namespace playlist {

class CPlsPlaylist : public CPlaylistBase {
public:
    explicit CPlsPlaylist(peru::IURI* uri);

    void read(peru::IURI* uri) override;

    // Keys are numbered by the item's position, so skipped items leave gaps;
    // nothing is written when no item has a path.
    static void write(IPlaylist* playlist, peru::IURI* target);
};

} // namespace playlist
