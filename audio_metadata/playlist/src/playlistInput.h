#pragma once
// The one checked way a playlist or cue file comes in. Every file is outside
// input: it is refused unless it is a regular file (a FIFO would block the
// reader, a device would never end), and above MAX_FILE_BYTES or with more
// than MAX_ENTRIES entries, so a hostile file cannot exhaust memory.

#include <cstdint>
#include <vector>

#include "peru/CMemoryIOStream.h"
#include "peru/CTextFileReader.h"
#include "peru/IURI.h"
#include "peru/P.h"
#include "playlist/IPlaylistItem.h"

namespace playlist {

inline constexpr int64_t MAX_FILE_BYTES = 16 * 1024 * 1024;
inline constexpr int MAX_ENTRIES = 65536;
// The framework's XML tree keeps a node's children in an array that grows by
// a fixed step, so loading costs the square of the largest number of
// children: the elements of an XML playlist are bounded as well.
inline constexpr int64_t MAX_XML_ELEMENTS = 2 * MAX_ENTRIES;

// peru::CException "Error loading playlist: " and the URI's text.
[[noreturn]] void throwLoadError(const peru::IURI* uri);

// The whole file in a memory stream positioned at its start. A missing file
// gives the stream manager's error; a local file that is not a regular file,
// and a file above the size limit, give throwLoadError.
peru::P<peru::CMemoryIOStream> readPlaylistFile(peru::IURI* uri);

// The file's text for the XML parser: decoded by its byte-order mark or as
// UTF-8, and encoded again as well-formed UTF-8 (TinyXML reads past the end
// of the text after a malformed sequence), with a file of more than
// MAX_XML_ELEMENTS element start tags refused.
peru::P<peru::CMemoryIOStream> readPlaylistXml(peru::IURI* uri);

// The file's lines, decoded by its byte-order mark or else in the encoding
// given (peru/textFileTypes.h).
peru::P<peru::CTextFileReader> openPlaylistText(peru::IURI* uri, int32_t defaultEncoding);

// The entries a reader makes of one file, refused beyond the limit.
class ReadEntries {
public:
    explicit ReadEntries(const peru::IURI* source, int limit = MAX_ENTRIES)
        : m_source(source), m_limit(limit) {}
    void add(peru::P<IPlaylistItem> item);
    const std::vector<peru::P<IPlaylistItem>>& items() const { return m_items; }

private:
    const peru::IURI* m_source;
    int m_limit;
    std::vector<peru::P<IPlaylistItem>> m_items;
};

} // namespace playlist
