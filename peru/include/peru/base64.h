#pragma once
// Bytes as standard Base64 text ("A-Za-z0-9+/", "=" padding, no line breaks)
// and back.

#include <cstdint>

#include "peru/IMemoryBlock.h"
#include "peru/P.h"
#include "peru/String.h"

namespace peru {

class IMemoryManager;

String base64Encode(const uint8_t* data, int length);

// Decodes whole groups of four characters; characters after the last whole
// group are ignored. Nothing is reported for malformed text: a character
// outside the alphabet counts as the value 255. The bytes come in a block
// from the manager, or in a new CMemoryBlock when the manager is null.
P<IMemoryBlock> base64Decode(const char* text, int length, IMemoryManager* manager = nullptr);

} // namespace peru
