#pragma once
// The MIME type check of the WMA, FLAC, Ogg, Opus and APE pictures.

#include <taglib/tbytevector.h>
#include <taglib/tstring.h>

#include "peru/IMemoryManager.h"
#include "peru/String.h"

namespace filetag {

// Null when the stored text is a MIME type; else the text that replaces it:
// the type found from the picture's bytes, or "image/jpeg".
peru::String correctedMimeType(const TagLib::String& stored, const TagLib::ByteVector& bytes,
                               peru::IMemoryManager* manager);

} // namespace filetag
