// Arbitrary bytes as a .wpl playlist, read, saved and read again.

#include "playlistFuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    playlist::fuzz::loadPlaylistBytes(data, size, ".wpl");
    return 0;
}
