#pragma once
// The two exchange forms of the iTunes media library: the XML property list
// of a library (".xml", its first playlist only) and the tab-separated text
// export of a playlist (".txt"). Other extensions, also ".XML" and ".TXT",
// are refused with "Format not supported".

#include "peru/CXmlNode.h"
#include "peru/IURI.h"
#include "peru/P.h"
#include "peru/String.h"
#include "playlist/CPlaylistXmlBase.h"

namespace playlist {

class CITunesPlaylist : public CPlaylistXmlBase {
public:
    explicit CITunesPlaylist(peru::IURI* uri);

    void read(peru::IURI* uri) override;
    void parseDocument(peru::CXmlNode& root, peru::IURI* uri) override;

    static void write(IPlaylist* playlist, peru::IURI* target);

    // The element after the first "key" element (name ignoring case) whose
    // text is exactly the key; null when there is none.
    static peru::P<peru::CXmlNode> findKeyValue(const peru::CXmlNode& dict,
                                                const peru::String& key);

private:
    void readText(peru::IURI* uri);
    static void writeXml(IPlaylist* playlist, peru::IURI* target);
    static void writeText(IPlaylist* playlist, peru::IURI* target);
};

} // namespace playlist
