#pragma once
// The six playlist file types the factory registers, each joining its
// extensions to its playlist class: opening constructs the class with the
// URI (which reads the file), saving calls the class's writer.

#include "playlist/CPlaylistFileTypeBase.h"

namespace playlist {

#define PLAYLIST_FILE_TYPE(ClassName)                                                   \
    class ClassName : public CPlaylistFileTypeBase {                                    \
    public:                                                                             \
        ClassName();                                                                    \
        peru::P<IPlaylist> openPlaylist(peru::IURI* uri) override;                      \
        void savePlaylist(IPlaylist* playlist, peru::IURI* uri) override;               \
    }

// "M3U": ".m3u", ".m3u8".
PLAYLIST_FILE_TYPE(CM3uFileType);
// "WPL": ".wpl".
PLAYLIST_FILE_TYPE(CWplFileType);
// "XML Shareable Playlist Format": ".xspf".
PLAYLIST_FILE_TYPE(CXspfFileType);
// "iTunes": ".xml", ".txt".
PLAYLIST_FILE_TYPE(CITunesFileType);
// "PLS": ".pls".
PLAYLIST_FILE_TYPE(CPlsFileType);
// "CUE sheet": ".cue".
PLAYLIST_FILE_TYPE(CCueFileType);

#undef PLAYLIST_FILE_TYPE

} // namespace playlist
