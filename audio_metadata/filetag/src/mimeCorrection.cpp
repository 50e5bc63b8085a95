// The MIME type check of tag pictures.

#include "mimeCorrection.h"

#include "filetag/pictureMimeType.h"
#include "tagText.h"

namespace filetag {

peru::String correctedMimeType(const TagLib::String& stored, const TagLib::ByteVector& bytes,
                               peru::IMemoryManager* manager) {
    // A null text means no change. The bytes are looked at only when the stored text does not
    // parse, and JPEG is the fallback when their first bytes match no known picture format.
    if (isValidMimeType(tagTextToString(stored))) return peru::String(peru::null);
    const peru::P<peru::CMimeType> detected = detectPictureMimeType(bytes.data(), bytes.size(), manager);
    return detected ? detected->toString() : peru::String("image/jpeg");
}

} // namespace filetag
