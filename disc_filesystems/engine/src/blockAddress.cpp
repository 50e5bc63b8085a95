#include "disc_filesystems/engine/blockAddress.h"

int32_t frameOfBlockAddress(int64_t block) {
    constexpr int64_t kFramesPerSecond = 75;
    constexpr int64_t kFramesPerMinute = 60 * kFramesPerSecond;
    // Addresses before the pre-gap still give a frame of 0-74.
    int64_t frames = (block + 150) % kFramesPerMinute;
    if (frames < 0)
        frames += kFramesPerMinute;
    return static_cast<int32_t>(frames % kFramesPerSecond);
}
