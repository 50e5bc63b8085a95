#pragma once
// MIME types of tag pictures: whether a stored text is one, and the type
// found from a picture's first bytes (JPEG with a JFIF marker, PNG, BMP, GIF).

#include "peru/CMimeType.h"
#include "peru/IInStream.h"
#include "peru/IMemoryManager.h"
#include "peru/P.h"
#include "peru/String.h"

namespace filetag {

// True when a peru::CMimeType can be made from the text.
bool isValidMimeType(const peru::String& text);
// "image/jpeg", "image/png", "image/bmp" or "image/gif"; null for anything
// else, also for data too short for its rule.
peru::P<peru::CMimeType> detectPictureMimeType(peru::IInStream* stream);
// The same over bytes in memory, through a buffered stream of the manager.
peru::P<peru::CMimeType> detectPictureMimeType(const void* bytes, int64_t count,
                                               peru::IMemoryManager* manager);
peru::P<peru::CMimeType> makeMimeType(const peru::String& text);

} // namespace filetag
