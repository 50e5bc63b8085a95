/*
 * Converts bytes to and from standard Base64 text with the shared alphabet helpers. Encoding pads
 * the text to groups of four. Decoding reads whole groups of four into a block from the given
 * memory manager, or into a CMemoryBlock when there is none. It then shrinks the block to the
 * bytes written.
 */
#include "peru/base64.h"

#include <string>

#include "peru/CMemoryBlock.h"
#include "peru/IMemoryManager.h"
#include "peru/createObject.h"
#include "peru/stringConv.h"

#include "base64Alphabet.h"

namespace peru {

namespace {

using base64::digitValue;

P<IMemoryBlock> newBlock(int32_t size, IMemoryManager* manager) {
    if (manager) return manager->createBlock(size);
    return createObject<CMemoryBlock>(__FILE__, __LINE__, size);
}

} // namespace

String base64Encode(const uint8_t* data, int length) {
    if (!data || length <= 0) return String();
    // Padded to whole groups of four.
    std::string text(static_cast<size_t>(length + 2) / 3 * 4, '=');
    // Example: 4 bytes give a text of (4 + 2) / 3 * 4 = 8 characters; encodeUnpadded fills the
    // first 6, and the fill leaves "==".
    base64::encodeUnpadded(data, length, text.data());
    return stringFromLatin1(text.data(), static_cast<int>(text.size()));
}

P<IMemoryBlock> base64Decode(const char* text, int length, IMemoryManager* manager) {
    // Characters after the last whole group are ignored: a 10-character text decodes as 2 groups
    // into at most 6 bytes.
    const int groups = text && length > 0 ? length / 4 : 0;
    P<IMemoryBlock> block = newBlock(groups * 3, manager);
    uint8_t* out = block->getData();
    int32_t written = 0;
    for (int group = 0; group < groups; ++group) {
        const char* c = text + group * 4;
        const unsigned d0 = digitValue(c[0]);
        const unsigned d1 = digitValue(c[1]);
        const unsigned d2 = digitValue(c[2]);
        const unsigned d3 = digitValue(c[3]);
        out[written++] = static_cast<uint8_t>((d0 << 2) | ((d1 >> 4) & 3));
        // Padding ends the group: the bits left in the last digit are dropped.
        if (c[2] == '=') continue;
        out[written++] = static_cast<uint8_t>((d1 << 4) | ((d2 >> 2) & 15));
        if (c[3] == '=') continue;
        out[written++] = static_cast<uint8_t>((d2 << 6) | d3);
    }
    // Padding can cut groups short, so the block shrinks from groups * 3 to the bytes actually
    // produced.
    block->setSize(written);
    return block;
}

} // namespace peru
