#pragma once
// Decides whether an El Torito boot image carries a boot-info table (56 bytes
// at offset 8) and builds the image with that table filled in. Made for one
// layout of the volume.

#include <cstdint>

namespace vlmx {
class IManager;
class IMessageSink;
class IReadStream;
}

class CBootImageChecker {
public:
    // Mode bits: the image's length comes from the stream, not the table;
    // the table is checked in full.
    static constexpr int32_t kLengthFromStream = 0x1;
    static constexpr int32_t kFullCheck = 0x2;

    static constexpr int32_t kImageTooShort = -113;
    static constexpr int32_t kNoBootInfoTable = -114;
    static constexpr int32_t kPlaceholderLength = -115;

    static constexpr uint32_t kPlaceholder = 0xDEADBEEF;
    static constexpr int32_t kTableEnd = 64;

    // Both are held with a reference; context may be null.
    CBootImageChecker(vlmx::IManager* manager, vlmx::IMessageSink* context);
    ~CBootImageChecker();
    CBootImageChecker(const CBootImageChecker&) = delete;
    CBootImageChecker& operator=(const CBootImageChecker&) = delete;

    // True: the image gets a boot-info table. False with code kNoBootInfoTable:
    // the image is placed as it is; any other code: the image is unusable.
    bool checkBootImage(vlmx::IReadStream* stream, int32_t mode);
    // The code of the last refusal of checkBootImage, 0 when none.
    int32_t getRefusal() const { return m_refusal; }

    // Adds every little-endian 32-bit word of the next length bytes to sum, a
    // short last word padded with zeros; false when the stream reports an error.
    static bool sumWords(vlmx::IReadStream* stream, int64_t length, uint32_t& sum);

    // The accepted image with a rewritten table (one reference), or null. The
    // two outputs point at the table's fields for the primary descriptor's
    // block (bytes 8-11) and the image's block (12-15), to be filled in once
    // the image is placed; they live as long as the returned stream.
    vlmx::IReadStream* buildPatchedImage(uint8_t** outPvdField, uint8_t** outImageField);

private:
    bool refuse(int32_t code);

    vlmx::IManager* m_manager;
    vlmx::IMessageSink* m_context;
    vlmx::IReadStream* m_stream = nullptr;
    int64_t m_length = 0;
    int32_t m_refusal = 0;
};
