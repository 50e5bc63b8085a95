// MIME types of tag pictures.

#include "filetag/pictureMimeType.h"

#include <algorithm>
#include <cstdint>

#include "peru/CBufferedIOStream.h"
#include "peru/CDataInStream.h"
#include "peru/CException.h"
#include "peru/createObject.h"

namespace filetag {

namespace {

// Every rule decides within the first ten bytes.
constexpr int64_t DETECTION_BYTES = 10;

// Stops at the first byte that does not match, which leaves the stream part-way; the callers read
// nothing more after a false result.
bool nextBytesAre(peru::CDataInStream& in, const uint8_t* expected, int count) {
    for (int i = 0; i < count; ++i) {
        if (in.readUInt8() != expected[i]) return false;
    }
    return true;
}

// The first byte picks the format and the bytes after it must follow. The size decides whether
// enough bytes exist: a 3-byte stream starting with 0x89 is not PNG, because PNG needs 4.
const char* detect(peru::CDataInStream& in, int64_t size) {
    if (size <= 0) return nullptr;
    switch (in.readUInt8()) {
        case 0xFF: {
            static const uint8_t jpegStart[] = {0xD8, 0xFF, 0xE0};
            static const uint8_t jfif[] = {'J', 'F', 'I', 'F'};
            // JPEG needs FF D8 FF E0, then two length bytes that are skipped, then JFIF at offset
            // 6, which is ten bytes in all. A file with another marker after FF D8 FF gives null.
            if (size < 10 || !nextBytesAre(in, jpegStart, 3)) return nullptr;
            in.skip(2);
            return nextBytesAre(in, jfif, 4) ? "image/jpeg" : nullptr;
        }
        case 0x89: {
            static const uint8_t png[] = {'P', 'N', 'G'};
            // PNG is recognized by 0x89 followed by "PNG".
            return size >= 4 && nextBytesAre(in, png, 3) ? "image/png" : nullptr;
        }
        case 'B': {
            static const uint8_t bmp[] = {'M'};
            // BMP is recognized by "BM", and GIF below by "GIF".
            return size >= 2 && nextBytesAre(in, bmp, 1) ? "image/bmp" : nullptr;
        }
        case 'G': {
            static const uint8_t gif[] = {'I', 'F'};
            return size >= 5 && nextBytesAre(in, gif, 2) ? "image/gif" : nullptr;
        }
        default:
            return nullptr;
    }
}

} // namespace

// Reports whether the CMimeType constructor accepts the text; only a CException counts as a
// refusal, and other exceptions pass through.
bool isValidMimeType(const peru::String& text) {
    try {
        peru::CMimeType mimeType(text);
        return true;
    } catch (const peru::CException&) {
        return false;
    }
}

peru::P<peru::CMimeType> detectPictureMimeType(peru::IInStream* stream) {
    peru::CDataInStream in(stream);
    // Null when no rule matches; a matched text is made into a new CMimeType.
    const char* found = detect(in, stream->getSize());
    if (!found) return nullptr;
    return makeMimeType(peru::String(found));
}

peru::P<peru::CMimeType> detectPictureMimeType(const void* bytes, int64_t count,
                                               peru::IMemoryManager* manager) {
    const peru::P<peru::CBufferedIOStream> stream =
        peru::createObject<peru::CBufferedIOStream>(__FILE__, __LINE__, manager);
    // The rules look at no more than the first bytes; the size checks come out
    // the same for a copy of those.
    if (bytes && count > 0) stream->write(bytes, int32_t(std::min(count, DETECTION_BYTES)));
    return detectPictureMimeType(stream.get());
}

peru::P<peru::CMimeType> makeMimeType(const peru::String& text) {
    return peru::createObject<peru::CMimeType>(__FILE__, __LINE__, text);
}

} // namespace filetag
