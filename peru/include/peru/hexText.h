#pragma once
// Bytes as hexadecimal text, two digits a byte, and back.

#include <cstdint>

#include "peru/String.h"

namespace peru {

class IMemoryBlock;

// Two lowercase digits per byte, high nibble first.
String hexEncode(const uint8_t* data, int length);

// Sets the block's size to offset + the number of whole digit pairs in the
// text (a last odd digit is ignored) and writes the bytes from the offset on.
// Digits may be of either case; any other character throws CParseError
// "Error parsing hex data." with the bytes before it written.
void hexDecode(const String& text, IMemoryBlock* block, int offset);

} // namespace peru
