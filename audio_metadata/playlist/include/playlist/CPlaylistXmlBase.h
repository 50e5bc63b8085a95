#pragma once
// The base of the XML playlists (WPL, XSPF, iTunes library): loads the file
// through the framework's XML document and hands the root element to the
// format's parseDocument.

#include "peru/CXmlNode.h"
#include "peru/IURI.h"
#include "playlist/CPlaylistBase.h"

namespace playlist {

class CPlaylistXmlBase : public CPlaylistBase {
public:
    using CPlaylistBase::CPlaylistBase;

    // A file that cannot be loaded, and one of more than 131,072 elements:
    // peru::CException "Error loading playlist: " and the URI.
    void read(peru::IURI* uri) override;
    virtual void parseDocument(peru::CXmlNode& root, peru::IURI* uri) = 0;
};

} // namespace playlist
