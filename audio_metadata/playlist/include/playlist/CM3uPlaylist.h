#pragma once
// M3U and M3U8 playlists: plain or extended ("#EXTM3U" with "#EXTINF:"
// seconds and title before each path). ".m3u8" files are UTF-8, ".m3u" files
// the system code page (UTF-8 here, bytes that start no sequence read as
// Windows-1252); a byte-order mark decides instead when there is one.

#include "peru/IURI.h"
#include "playlist/CPlaylistBase.h"

namespace playlist {

class CM3uPlaylist : public CPlaylistBase {
public:
    // Reads the file; the reader's errors pass out.
    explicit CM3uPlaylist(peru::IURI* uri);

    void read(peru::IURI* uri) override;

    // Writes nothing when no item has a local path, so an existing file stays.
    static void write(IPlaylist* playlist, peru::IURI* target);
};

} // namespace playlist
