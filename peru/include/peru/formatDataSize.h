#pragma once
// Byte counts as short texts for people: "1.5 KB", "949 Bytes". The number
// always uses "." as decimal separator; only the unit names are localised
// (keys "peru.dataSize.Bytes", "peru.dataSize.KB" ... "peru.dataSize.TB").

#include <cstdint>

#include "peru/String.h"

namespace peru {

// The size in the unit (0 Bytes, 1 KB, 2 MB, 3 GB, 4 TB; 1 KB = 1024 bytes)
// with precision digits after the point, one space and the unit's name. Unit
// -1 picks the unit: the next larger one once the value reaches 950 of the
// current one, TB at most. Another unit throws CInvalidArgError.
String formatDataSize(int64_t size, int unit, int precision);

} // namespace peru
