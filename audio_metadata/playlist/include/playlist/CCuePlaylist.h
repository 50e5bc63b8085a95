#pragma once
// A cue sheet seen as a playlist: every titled track of every FILE entry is
// one entry of that file, starting at the track's start and lasting up to the
// next track of the same file; written back as a sheet of FILE entries.

#include "peru/IURI.h"
#include "playlist/CPlaylistBase.h"

namespace playlist {

class CCuePlaylist : public CPlaylistBase {
public:
    explicit CCuePlaylist(peru::IURI* uri);

    void read(peru::IURI* uri) override;

    // Consecutive items of one path share a FILE entry; only start positions
    // are stored, not durations.
    static void write(IPlaylist* playlist, peru::IURI* target);
};

} // namespace playlist
