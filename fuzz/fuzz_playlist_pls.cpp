// Arbitrary bytes as a .pls playlist, read, saved and read again.

#include "playlistFuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    playlist::fuzz::loadPlaylistBytes(data, size, ".pls");
    return 0;
}
