// Arbitrary bytes as an iTunes playlist, read, saved and read again: the
// library property list (".xml") when the first byte is even, the text
// export (".txt") when it is odd.

#include "playlistFuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    playlist::fuzz::loadPlaylistBytes(data + 1, size - 1, (data[0] & 1) ? ".txt" : ".xml");
    return 0;
}
