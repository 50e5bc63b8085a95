#pragma once
// Fixed-format sense data (response code 70h, 18 bytes) as MMC drives send
// it: sense key, ASC/ASCQ, and in the sense-key specific bytes either the
// progress of an operation in progress or the CDB byte that was refused.

#include "simdrive/SenseCode.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace simdrive {

inline constexpr size_t kFixedSenseLength = 18;

std::vector<uint8_t> fixedSenseData(SenseCode code, std::optional<uint16_t> progress = std::nullopt,
                                    std::optional<uint32_t> information = std::nullopt,
                                    std::optional<uint16_t> fieldPointer = std::nullopt);

}  // namespace simdrive
