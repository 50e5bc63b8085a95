#pragma once

// Raised when a file is opened at a block that does not hold an entry of its
// kind and the caller did not ask for creation. One type per entry kind
// (File Entry 261, Extended File Entry 266); each file class names its own as
// its nested CInvalidICBLocation.

#include "disc_filesystems/udf/fsErrors.h"

#include <cstdint>

namespace fs::udf {

template <uint16_t TagIdentifier>
class CInvalidICBLocation : public fs::CException {};

}  // namespace fs::udf
