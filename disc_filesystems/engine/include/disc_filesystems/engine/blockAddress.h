#pragma once
#include <cstdint>

// The frame part (0-74) of the minute:second:frame address of an absolute
// block: (block + 150) modulo 75.
int32_t frameOfBlockAddress(int64_t block);
