/*
 * Builds and verifies the tag that heads each descriptor: a CRC over the bytes after the tag and a
 * one-byte checksum over the tag itself. Writers call initialiseTag to set identifier, version,
 * serial and CRC length, fill the body, then call finishTag to stamp location, CRC and checksum in
 * that order. Readers call checkTag on raw bytes before trusting any field.
 */
#include "disc_filesystems/udf/descriptorTag.h"

#include "disc_filesystems/udf/udfStructures.h"

#include <array>
#include <cstring>

namespace fs::udf {

namespace {

// Table-driven CRC-16 with generator polynomial 0x1021, most significant bit first; entry v is the
// CRC of the single byte v, built at compile time.
constexpr std::array<uint16_t, 256> makeCrcTable()
{
    std::array<uint16_t, 256> table{};
    for (unsigned value = 0; value < 256; ++value) {
        uint16_t crc = static_cast<uint16_t>(value << 8);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 0x8000) ? static_cast<uint16_t>((crc << 1) ^ 0x1021) : static_cast<uint16_t>(crc << 1);
        table[value] = crc;
    }
    return table;
}

constexpr std::array<uint16_t, 256> kCrcTable = makeCrcTable();

}  // namespace

uint16_t computeCrc(const void* data, size_t length, uint16_t crc)
{
    const auto* bytes = static_cast<const uint8_t*>(data);
    for (size_t index = 0; index < length; ++index)
        crc = static_cast<uint16_t>((crc << 8) ^ kCrcTable[((crc >> 8) ^ bytes[index]) & 0xFF]);
    return crc;
}

uint8_t computeTagChecksum(const Tag& tag)
{
    const auto* bytes = reinterpret_cast<const uint8_t*>(&tag);
    unsigned sum = 0;
    for (size_t index = 0; index < sizeof(Tag); ++index) {
        if (index != offsetof(Tag, tagChecksum))
            sum += bytes[index];
    }
    return static_cast<uint8_t>(sum);
}

void initialiseTag(Tag& tag, uint16_t identifier, uint16_t descriptorVersion,
                   uint16_t serialNumber, uint16_t crcLength)
{
    std::memset(&tag, 0, sizeof(tag));
    tag.tagIdentifier = identifier;
    tag.descriptorVersion = descriptorVersion;
    tag.tagSerialNumber = serialNumber;
    tag.descriptorCRCLength = crcLength;
}

void finishTag(void* descriptor, uint32_t location)
{
    auto& tag = *static_cast<Tag*>(descriptor);
    tag.tagLocation = location;
    // The CRC is taken before the checksum because the checksum sums the tag bytes that hold
    // descriptorCRC and tagLocation; the other order would leave a stale checksum.
    tag.descriptorCRC = computeCrc(static_cast<const uint8_t*>(descriptor) + sizeof(Tag), tag.descriptorCRCLength);
    tag.tagChecksum = computeTagChecksum(tag);
}

bool checkTag(const void* descriptor, size_t available)
{
    if (available < sizeof(Tag))
        return false;
    Tag tag;
    // Copied out so the descriptor bytes need not be aligned for Tag.
    std::memcpy(&tag, descriptor, sizeof(tag));
    if (tag.tagChecksum != computeTagChecksum(tag))
        return false;
    // The CRC length comes from the tag, so it is bounded against the available bytes before the
    // CRC reads past the tag.
    if (size_t(tag.descriptorCRCLength) + sizeof(Tag) > available)
        return false;
    return tag.descriptorCRC ==
           computeCrc(static_cast<const uint8_t*>(descriptor) + sizeof(Tag), tag.descriptorCRCLength);
}

}  // namespace fs::udf
