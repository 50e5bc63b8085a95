/*
 * Locates the version resource of a PE image and looks up values inside it. PEImage reads through
 * the caller's ReadBytesAt. open checks the DOS and PE headers, takes the resource data directory
 * and loads the section table. readRVA maps relative virtual addresses to file offsets through
 * that table. versionResource walks the resource tree through type, name and language down to the
 * data entry. queryVersionValue then descends the resource's nested blocks along a
 * backslash-separated key path, comparing keys with ASCII case folded.
 */
#include "versionResource.h"

#include <algorithm>
#include <vector>

namespace peru::win32 {

namespace {

// The type id of version resources and the index of the resource table among the optional header's
// data directories.
constexpr uint32_t RT_VERSION_ID = 16;
constexpr uint32_t RESOURCE_DIRECTORY_INDEX = 2;
// Caps the section table so that a corrupt count cannot demand a huge read.
constexpr size_t MAX_SECTIONS = 96;
// A version resource measures itself with a 16-bit length.
constexpr uint32_t MAX_VERSION_RESOURCE = 0xFFFF;
// The high bit of an entry's offset field marks a subdirectory, and the high bit of its name field
// marks a string name instead of an id.
constexpr uint32_t SUBDIRECTORY_FLAG = 0x80000000u;
constexpr uint32_t NAMED_ENTRY_FLAG = 0x80000000u;

// Reads little-endian; callers must keep offset+1 (offset+3 for u32At) within the bytes.
uint16_t u16At(const std::string &bytes, size_t offset) {
    return static_cast<uint16_t>(static_cast<uint8_t>(bytes[offset]) |
                                 static_cast<uint8_t>(bytes[offset + 1]) << 8);
}

uint32_t u32At(const std::string &bytes, size_t offset) {
    return static_cast<uint32_t>(u16At(bytes, offset)) | static_cast<uint32_t>(u16At(bytes, offset + 2)) << 16;
}

struct Section {
    uint32_t virtualAddress;
    uint32_t virtualSize;
    uint32_t rawSize;
    uint32_t rawOffset;
};

class PEImage {
public:
    explicit PEImage(const ReadBytesAt &read) : m_read(read) {}

    bool open() {
        std::string dos;
        // The PE header's file offset is the 32-bit value at 0x3C of the 64-byte DOS header.
        if (!m_read(0, 64, dos) || dos.compare(0, 2, "MZ") != 0) return false;
        const uint64_t header = u32At(dos, 0x3C);
        std::string coff;
        if (!m_read(header, 24, coff) || coff.compare(0, 4, std::string("PE\0\0", 4)) != 0) return false;
        // Counted from the "PE" signature, the section count sits at 6 and the optional header
        // size at 20.
        const size_t sectionCount = u16At(coff, 6);
        const size_t optionalSize = u16At(coff, 20);
        if (sectionCount == 0 || sectionCount > MAX_SECTIONS) return false;
        std::string optional;
        if (optionalSize < 2 || !m_read(header + 24, optionalSize, optional)) return false;
        size_t directories = 0;
        // Magic 0x10B (PE32) puts the directory count at 92 and 0x20B (PE32+) at 108; any other
        // magic is rejected.
        switch (u16At(optional, 0)) {
        case 0x10B: directories = 92; break;
        case 0x20B: directories = 108; break;
        default: return false;
        }
        if (directories + 4 > optionalSize) return false;
        const uint32_t directoryCount = u32At(optional, directories);
        // Directory entries are 8 bytes each (address, size) after the 4-byte count; the resource
        // entry is the one at RESOURCE_DIRECTORY_INDEX.
        const size_t entry = directories + 4 + RESOURCE_DIRECTORY_INDEX * 8;
        if (directoryCount <= RESOURCE_DIRECTORY_INDEX || entry + 8 > optionalSize) return false;
        m_resourceRVA = u32At(optional, entry);
        m_resourceSize = u32At(optional, entry + 4);
        std::string table;
        // The section table follows the optional header at 40 bytes per section, with virtual size
        // at 8, address at 12, raw size at 16 and raw offset at 20.
        if (!m_read(header + 24 + optionalSize, sectionCount * 40, table)) return false;
        for (size_t i = 0; i < sectionCount; ++i) {
            const size_t at = i * 40;
            m_sections.push_back({u32At(table, at + 12), u32At(table, at + 8), u32At(table, at + 16),
                                  u32At(table, at + 20)});
        }
        return m_resourceRVA != 0 && m_resourceSize != 0;
    }

    // The bytes at a relative virtual address, all within one section's file data.
    bool readRVA(uint32_t rva, size_t size, std::string &bytes) const {
        // The first section whose extent, the larger of its virtual and raw sizes, holds the RVA
        // decides; a read running past its raw data fails instead of being filled with zeros.
        for (const Section &section : m_sections) {
            if (rva < section.virtualAddress) continue;
            const uint64_t inSection = rva - section.virtualAddress;
            const uint64_t extent = std::max(section.virtualSize, section.rawSize);
            if (inSection >= extent) continue;
            if (inSection + size > section.rawSize) return false;
            return m_read(static_cast<uint64_t>(section.rawOffset) + inSection, size, bytes);
        }
        return false;
    }

    // The offset field of the directory's entry with the id, or of its first
    // entry when the id is absent; nullopt when there is no such entry.
    std::optional<uint32_t> directoryEntry(uint32_t directoryOffset, std::optional<uint32_t> id) const {
        std::string directory;
        if (directoryOffset > m_resourceSize || !readResource(directoryOffset, 16, directory)) return std::nullopt;
        // The counts of named and id entries at 12 and 14 are summed, and each 8-byte entry holds
        // a name field and then an offset field.
        const uint32_t count = static_cast<uint32_t>(u16At(directory, 12)) + u16At(directory, 14);
        std::string entries;
        if (count == 0 || !readResource(directoryOffset + 16, count * 8u, entries)) return std::nullopt;
        for (uint32_t i = 0; i < count; ++i) {
            const uint32_t name = u32At(entries, i * 8);
            // Looking up an id skips named entries because their name field carries the flag bit.
            if (!id || ((name & NAMED_ENTRY_FLAG) == 0 && name == *id)) return u32At(entries, i * 8 + 4);
        }
        return std::nullopt;
    }

    std::optional<std::string> versionResource() const {
        // Type, then name, then language: the first name and language serve.
        std::optional<uint32_t> entry = directoryEntry(0, RT_VERSION_ID);
        // The name and language levels must each be subdirectories, and the first entry of each is
        // taken.
        for (int level = 0; level < 2; ++level) {
            if (!entry || (*entry & SUBDIRECTORY_FLAG) == 0) return std::nullopt;
            entry = directoryEntry(*entry & ~SUBDIRECTORY_FLAG, std::nullopt);
        }
        // The language entry must lead to a data entry, whose first field is an RVA and whose
        // second is the size.
        if (!entry || (*entry & SUBDIRECTORY_FLAG) != 0) return std::nullopt;
        std::string data;
        if (!readResource(*entry, 16, data)) return std::nullopt;
        // Clamps the size to 0xFFFF, since the resource's own length field is 16 bits.
        const uint32_t size = std::min(u32At(data, 4), MAX_VERSION_RESOURCE);
        std::string resource;
        // The data RVA is read as an image address, not as an offset into the resource table.
        if (size == 0 || !readRVA(u32At(data, 0), size, resource)) return std::nullopt;
        return resource;
    }

private:
    bool readResource(uint32_t offset, size_t size, std::string &bytes) const {
        // Offsets are relative to the resource table and must end within its declared size.
        if (static_cast<uint64_t>(offset) + size > m_resourceSize) return false;
        const uint64_t rva = static_cast<uint64_t>(m_resourceRVA) + offset;
        return rva <= UINT32_MAX && readRVA(static_cast<uint32_t>(rva), size, bytes);
    }

    // Holds a reference to the reader, so the PEImage must not outlive the ReadBytesAt it was
    // given.
    const ReadBytesAt &m_read;
    uint32_t m_resourceRVA = 0;
    uint32_t m_resourceSize = 0;
    std::vector<Section> m_sections;
};

// Rounds up to a multiple of four; 5 gives 8 and 8 stays 8.
size_t alignTo4(size_t offset) { return (offset + 3) & ~static_cast<size_t>(3); }

char16_t foldASCII(char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c; }

// One block of the resource: a 16-bit length, value length and type, a
// zero-terminated UTF-16 key, the value and the child blocks, each aligned
// to four bytes from the resource's start.
struct Block {
    size_t end = 0;
    std::u16string key;
    size_t valueStart = 0;
    size_t valueEnd = 0;
    size_t childrenStart = 0;
};

std::optional<Block> blockAt(const std::string &resource, size_t offset, size_t limit) {
    // Each block's 6-byte header must fit within the limit, and its length must cover that header
    // without passing the parent's end.
    if (offset + 6 > limit) return std::nullopt;
    const size_t length = u16At(resource, offset);
    if (length < 6 || offset + length > limit) return std::nullopt;
    Block block;
    block.end = offset + length;
    size_t at = offset + 6;
    for (;; at += 2) {
        // The key must end with a zero unit inside the block, or the whole block is rejected.
        if (at + 2 > block.end) return std::nullopt;
        const char16_t c = u16At(resource, at);
        if (c == 0) break;
        block.key += c;
    }
    const size_t valueLength = u16At(resource, offset + 2);
    // Text values count 16-bit units, binary ones bytes.
    const size_t valueBytes = u16At(resource, offset + 4) == 1 ? valueLength * 2 : valueLength;
    // Each boundary is clamped to the block's end so that a bad value length cannot reach past the
    // block.
    block.valueStart = std::min(alignTo4(at + 2), block.end);
    block.valueEnd = std::min(block.valueStart + valueBytes, block.end);
    block.childrenStart = std::min(alignTo4(block.valueEnd), block.end);
    return block;
}

bool sameKey(const std::u16string &a, const std::u16string &b) {
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](char16_t x, char16_t y) { return foldASCII(x) == foldASCII(y); });
}

} // namespace

std::optional<std::string> findVersionResource(const ReadBytesAt &read) {
    PEImage image(read);
    if (!image.open()) return std::nullopt;
    return image.versionResource();
}

std::optional<std::string> queryVersionValue(const std::string &resource, const std::u16string &subBlock) {
    std::optional<Block> block = blockAt(resource, 0, resource.size());
    size_t start = 0;
    while (block) {
        while (start < subBlock.size() && subBlock[start] == u'\\') ++start;
        if (start >= subBlock.size()) return resource.substr(block->valueStart, block->valueEnd - block->valueStart);
        size_t stop = subBlock.find(u'\\', start);
        if (stop == std::u16string::npos) stop = subBlock.size();
        const std::u16string key = subBlock.substr(start, stop - start);
        start = stop;
        std::optional<Block> child;
        // Scans the children in order, each starting at the aligned end of the one before; a
        // malformed child ends the scan.
        for (size_t at = block->childrenStart; at < block->end;) {
            std::optional<Block> candidate = blockAt(resource, at, block->end);
            if (!candidate) break;
            if (sameKey(candidate->key, key)) {
                child = candidate;
                break;
            }
            at = alignTo4(candidate->end);
        }
        // A key with no matching child leaves block empty, so the loop ends with nullopt.
        block = child;
    }
    return std::nullopt;
}

} // namespace peru::win32
