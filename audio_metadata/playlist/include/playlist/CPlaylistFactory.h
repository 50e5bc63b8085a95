#pragma once
// The process-wide playlist service: tells playlist files by their extension,
// loads and saves them with the file type that serves the extension and makes
// empty playlists. Obtained through
// peru::getGlobalObject<playlist::CPlaylistFactory>(), never constructed by
// its clients. Its type list never changes after construction, so lookups may
// run on any thread.

#include "peru/CArray.h"
#include "peru/CObject.h"
#include "peru/IURI.h"
#include "peru/P.h"
#include "playlist/IPlaylist.h"
#include "playlist/IPlaylistFileType.h"

namespace playlist {

class CPlaylistFactory : public peru::CObject {
public:
    // Registers M3U, WPL, iTunes, XSPF, PLS and CUE, in this order.
    CPlaylistFactory();

    // An empty in-memory playlist with format flags 3.
    peru::P<IPlaylist> createPlaylist();
    bool isPlaylistFile(const peru::IURI* uri) const;
    // Null when no type serves the extension (nothing is read); the
    // reader's errors pass out.
    peru::P<IPlaylist> loadPlaylist(peru::IURI* uri);
    // Does nothing when no type serves the target's extension.
    void savePlaylist(IPlaylist* playlist, peru::IURI* uri);
    // The list of IPlaylistFileType, in registration order.
    peru::P<peru::IArray> getFileTypes() const;

private:
    IPlaylistFileType* findType(const peru::IURI* uri) const;

    peru::P<peru::CArray> m_fileTypes;
};

} // namespace playlist
