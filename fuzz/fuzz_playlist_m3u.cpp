// Arbitrary bytes as an M3U playlist, read, saved and read again: ".m3u" (code
// page) when the first byte is even, ".m3u8" (UTF-8) when it is odd.

#include "playlistFuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    playlist::fuzz::loadPlaylistBytes(data + 1, size - 1, (data[0] & 1) ? ".m3u8" : ".m3u");
    return 0;
}
