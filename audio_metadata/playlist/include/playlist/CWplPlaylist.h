#pragma once
// WPL playlists: "<?wpl version="1.0"?>" before a SMIL document whose
// "body"/"seq" element lists the entries with their path ("src"), title
// ("trackTitle") and duration in milliseconds ("duration").

#include "peru/IURI.h"
#include "playlist/CPlaylistXmlBase.h"

namespace playlist {

class CWplPlaylist : public CPlaylistXmlBase {
public:
    explicit CWplPlaylist(peru::IURI* uri);

    void parseDocument(peru::CXmlNode& root, peru::IURI* uri) override;

    // Writes nothing when no item has a local path.
    static void write(IPlaylist* playlist, peru::IURI* target);
};

} // namespace playlist
