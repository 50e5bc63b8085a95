// Text conversions between the framework and TagLib.

#include "tagText.h"

#include "filetag/memoryBlocks.h"
#include "peru/IPathes.h"
#include "peru/CException.h"
#include "peru/getGlobalObject.h"
#include "peru/numberConversion.h"
#include "peru/stringConv.h"

namespace filetag {

namespace {

bool isLatin1(const TagLib::String& text) {
    for (const wchar_t c : text) {
        if (static_cast<unsigned long>(c) >= 0x100) return false;
    }
    return true;
}

} // namespace

// A text whose every character lies below 256, or an empty text, takes the 8-bit path; one
// character at 256 or above sends the whole text through UTF-8, so no character is lost.
peru::String tagTextToString(const TagLib::String& text) {
    if (isLatin1(text)) {
        // to8Bit(false) gives one byte per character, which holds here because every character is
        // below 256; those bytes are then read by stringFromCP.
        const std::string bytes = text.to8Bit(false);
        return peru::stringFromCP(bytes.data(), int(bytes.size()));
    }
    const std::string utf8 = text.to8Bit(true);
    return peru::wcharStringFromUTF8(utf8.data(), int(utf8.size()));
}

std::string toUTF8(const peru::String& text) {
    const peru::String encoded = peru::toUTF8Encoding(text);
    const auto* bytes = static_cast<const char*>(encoded.getData());
    // A null data pointer from the encoded string gives the empty text instead of a std::string
    // built from null.
    if (!bytes) return std::string();
    // The byte length, not a character count, sizes the copy, since one UTF-8 character can take
    // several bytes.
    return std::string(bytes, size_t(encoded->getByteLength()));
}

TagLib::String stringToTagText(const peru::String& text) {
    return TagLib::String(toUTF8(text), TagLib::String::UTF8);
}

TagLib::ByteVector blockToBytes(const peru::IMemoryBlock* block) {
    if (!block || block->getSize() < 1) return TagLib::ByteVector();
    return TagLib::ByteVector(reinterpret_cast<const char*>(block->getData()), unsigned(block->getSize()));
}

peru::P<peru::IMemoryBlock> bytesToBlock(const TagLib::ByteVector& bytes, peru::IMemoryManager* manager) {
    return copyToMemoryBlock(bytes.data(), bytes.size(), manager);
}

unsigned yearNumber(const peru::String& text) {
    // Checking the first character before parsing turns texts such as " 2001" or "-5" into 0, so a
    // leading space or sign never yields a number.
    if (text->isEmpty() || text->charAt(0) < '0' || text->charAt(0) > '9') return 0;
    try {
        return unsigned(peru::parseIntPrefix(text, nullptr));
    } catch (const peru::CException&) {
        return 0;
    }
}

std::string uriToTagFileName(const peru::IURI* uri) {
    const peru::String path = peru::getGlobalObject<peru::IPathes>()->uriToPath(uri, false);
    return toUTF8(path);
}

} // namespace filetag
