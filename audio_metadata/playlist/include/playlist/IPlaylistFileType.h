#pragma once
// One playlist format: opens and saves playlists of it and tells which file
// extensions it serves. As a peru::IFileType its description is the format's
// name and its extensions the same list.

#include "peru/IArray.h"
#include "peru/IFileType.h"
#include "peru/IURI.h"
#include "peru/P.h"
#include "peru/String.h"
#include "playlist/IPlaylist.h"

namespace playlist {

class IPlaylistFileType : public virtual peru::IFileType {
public:
    // A new playlist that has read the URI; the reader's errors pass out.
    virtual peru::P<IPlaylist> openPlaylist(peru::IURI* uri) = 0;
    virtual void savePlaylist(IPlaylist* playlist, peru::IURI* uri) = 0;
    // "m3u", ".m3u" and ".M3U" give the same answer.
    virtual bool supportsExtension(const peru::String& extension) const = 0;
    // The extensions with their dots, as IString elements. (IFileType's
    // getExtensions, an enumeration, has the name already.)
    virtual peru::P<peru::IArray> getExtensionList() const = 0;
};

} // namespace playlist
