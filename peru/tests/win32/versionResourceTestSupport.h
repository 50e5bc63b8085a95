/*
 * Builds Windows version resources and minimal PE images byte by byte. versionBlock writes one
 * node: a 6-byte header with lengths and type, a UTF-16 key, then a 4-aligned value and children.
 * textBlock and versionResource nest such nodes into a VS_VERSION_INFO tree, and peImage wraps
 * that resource in a one-section image with a three-level resource directory. All multi-byte
 * fields are little-endian and written through putU16, which grows the string as needed.
 */
#pragma once
// Builders of small Windows version resources and of minimal PE images that
// carry one, byte by byte, for the tests of the version-resource reader.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace peru::test {

// Grows the string with zeros when the field lies past the end, so a write at bytes.size()
// appends.
inline void putU16(std::string &bytes, size_t at, uint32_t value) {
    if (bytes.size() < at + 2) bytes.resize(at + 2, '\0');
    bytes[at] = static_cast<char>(value & 0xFF);
    bytes[at + 1] = static_cast<char>((value >> 8) & 0xFF);
}

inline void putU32(std::string &bytes, size_t at, uint32_t value) {
    putU16(bytes, at, value & 0xFFFF);
    putU16(bytes, at + 2, value >> 16);
}

inline std::string utf16Bytes(const std::u16string &text) {
    std::string bytes;
    for (char16_t c : text) putU16(bytes, bytes.size(), c);
    return bytes;
}

inline void padTo4(std::string &bytes) {
    while (bytes.size() % 4) bytes += '\0';
}

// One block: length, value length (as given), type, key, value, children.
inline std::string versionBlock(const std::u16string &key, uint16_t type, const std::string &value,
                                uint16_t valueLength, const std::vector<std::string> &children) {
    // A header placeholder, filled in once the length is known. For example, textBlock(u"A",
    // u"xy") is 6 header + 4 key = 10 bytes, padded to 12, plus 6 value bytes = 18; the block gets
    // length 18, value length 3 and type 1.
    std::string block(6, '\0');
    block += utf16Bytes(key + u'\0');
    padTo4(block);
    block += value;
    // Padding goes before each child, not after the last one, so the stored length excludes
    // trailing padding.
    for (const std::string &child : children) {
        padTo4(block);
        block += child;
    }
    putU16(block, 0, static_cast<uint32_t>(block.size()));
    putU16(block, 2, valueLength);
    putU16(block, 4, type);
    return block;
}

inline std::string textBlock(const std::u16string &key, const std::u16string &text) {
    // The value length counts UTF-16 units including the terminator, not bytes.
    return versionBlock(key, 1, utf16Bytes(text + u'\0'), static_cast<uint16_t>(text.size() + 1), {});
}

inline std::string fixedFileInfo(uint32_t versionMS, uint32_t versionLS) {
    std::string info(52, '\0');
    // Writes the fixed-info signature and structure version, then the two file-version halves at
    // offsets 8 and 12. The rest stays zero.
    putU32(info, 0, 0xFEEF04BD);
    putU32(info, 4, 0x00010000);
    putU32(info, 8, versionMS);
    putU32(info, 12, versionLS);
    return info;
}

using VersionTexts = std::vector<std::pair<std::u16string, std::u16string>>;

// A VS_VERSION_INFO resource; no translations leaves out the VarFileInfo block.
inline std::string versionResource(const std::string &fixedInfo, const std::vector<uint32_t> &translations,
                                   const std::u16string &tableKey, const VersionTexts &texts) {
    std::vector<std::string> strings;
    for (const auto &[key, text] : texts) strings.push_back(textBlock(key, text));
    std::vector<std::string> children = {
        versionBlock(u"StringFileInfo", 1, "", 0, {versionBlock(tableKey, 1, "", 0, strings)})};
    if (!translations.empty()) {
        std::string table;
        for (uint32_t translation : translations) putU32(table, table.size(), translation);
        children.push_back(versionBlock(u"VarFileInfo", 1, "", 0,
                                        {versionBlock(u"Translation", 0, table, static_cast<uint16_t>(table.size()), {})}));
    }
    return versionBlock(u"VS_VERSION_INFO", 0, fixedInfo, static_cast<uint16_t>(fixedInfo.size()), children);
}

// A PE image with one resource section that holds the version resource as
// type 16, name 1, language 0x409. pe32Plus chooses the 64-bit optional header.
inline std::string peImage(const std::string &resource, bool pe32Plus = false) {
    // The headers start at 64, and the section is stored raw at 0x200 and mapped at 0x1000.
    constexpr uint32_t HEADER = 64, SECTION_RVA = 0x1000, RAW_OFFSET = 0x200;
    const uint32_t optionalSize = pe32Plus ? 240 : 224;
    std::string image(RAW_OFFSET, '\0');
    image[0] = 'M';
    image[1] = 'Z';
    putU32(image, 0x3C, HEADER);
    image.replace(HEADER, 4, std::string("PE\0\0", 4));
    putU16(image, HEADER + 4, pe32Plus ? 0x8664 : 0x14C);
    putU16(image, HEADER + 6, 1);
    putU16(image, HEADER + 20, optionalSize);
    const uint32_t optional = HEADER + 24;
    putU16(image, optional, pe32Plus ? 0x20B : 0x10B);
    // The offset of the data-directory count, which differs between the two optional-header forms;
    // 16 directories follow it.
    const uint32_t directories = optional + (pe32Plus ? 108 : 92);
    putU32(image, directories, 16);

    // Three one-entry directories of 0x18 bytes each sit at 0, 0x18 and 0x30 (type 16, name 1,
    // language 0x409). A data entry follows at 0x48 and the resource itself at 0x58. The high bit
    // in an entry's offset marks a subdirectory.
    std::string section(0x58, '\0');
    putU16(section, 14, 1);
    putU32(section, 16, 16);
    putU32(section, 20, 0x80000018);
    putU16(section, 0x18 + 14, 1);
    putU32(section, 0x18 + 16, 1);
    putU32(section, 0x18 + 20, 0x80000030);
    putU16(section, 0x30 + 14, 1);
    putU32(section, 0x30 + 16, 0x409);
    putU32(section, 0x30 + 20, 0x48);
    putU32(section, 0x48, SECTION_RVA + 0x58);
    putU32(section, 0x48 + 4, static_cast<uint32_t>(resource.size()));
    section += resource;
    padTo4(section);

    // Data directory 2, at 8 bytes per entry after the count, points at the whole section.
    putU32(image, directories + 4 + 2 * 8, SECTION_RVA);
    putU32(image, directories + 4 + 2 * 8 + 4, static_cast<uint32_t>(section.size()));
    // The section header follows the optional header directly: name, virtual size and address, raw
    // size, then raw offset.
    const uint32_t table = optional + optionalSize;
    image.replace(table, 5, ".rsrc");
    putU32(image, table + 8, static_cast<uint32_t>(section.size()));
    putU32(image, table + 12, SECTION_RVA);
    putU32(image, table + 16, static_cast<uint32_t>(section.size()));
    putU32(image, table + 20, RAW_OFFSET);
    return image + section;
}

} // namespace peru::test
