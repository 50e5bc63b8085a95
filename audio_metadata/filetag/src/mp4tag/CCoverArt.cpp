// Entries of the MP4 "covr" list.

#include "mp4tag/CCoverArt.h"

#include "tagText.h"

namespace filetag::mp4tag {

// The entry is kept as a member of its own, and the object holds no pointer back to the tag.
CCoverArt::CCoverArt(const TagLib::MP4::CoverArt& entry, int type, peru::IMemoryManager* manager)
    : m_entry(entry), m_type(type), m_memoryManager(manager) {}

// Only the four known formats are mapped; any other format, such as one TagLib reads as unknown,
// gets image/unknown.
peru::CMimeType CCoverArt::getMimeType() {
    switch (m_entry.format()) {
        case TagLib::MP4::CoverArt::JPEG:
            return peru::CMimeType(peru::String("image/jpeg"));
        case TagLib::MP4::CoverArt::PNG:
            return peru::CMimeType(peru::String("image/png"));
        case TagLib::MP4::CoverArt::GIF:
            return peru::CMimeType(peru::String("image/gif"));
        case TagLib::MP4::CoverArt::BMP:
            return peru::CMimeType(peru::String("image/bmp"));
        default:
            return peru::CMimeType(peru::String("image/unknown"));
    }
}

peru::P<peru::IMemoryBlock> CCoverArt::getData() {
    // Hands the entry's bytes to bytesToBlock with the memory manager kept at creation.
    return bytesToBlock(m_entry.data(), m_memoryManager.get());
}

unsigned int CCoverArt::getDataSize() {
    // Reads the count from the entry without building a block.
    return m_entry.data().size();
}

} // namespace filetag::mp4tag
