/*
 * Checks how the entity-identifier setters lay out a 32-byte Regid and how setOstaCharspec fills a
 * 64-byte Charspec. expectedRegid builds the reference: a zero first byte, the text from byte 1
 * within 23 bytes, and an 8-byte suffix at 24. Filling the struct with 0xEE beforehand proves the
 * setters overwrite every byte.
 */
#include "disc_filesystems/udf/entityIdentifiers.h"
#include "disc_filesystems/udf/udfStructures.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using namespace fs::udf;

namespace {

std::vector<uint8_t> bytesOf(const Regid& regid)
{
    // Comparing raw bytes rather than fields also catches any padding or reordering inside Regid.
    const auto* at = reinterpret_cast<const uint8_t*>(&regid);
    return std::vector<uint8_t>(at, at + sizeof(regid));
}

std::vector<uint8_t> expectedRegid(std::string_view text, std::vector<uint8_t> suffix)
{
    std::vector<uint8_t> bytes(32, 0);
    std::memcpy(bytes.data() + 1, text.data(), text.size());
    std::copy(suffix.begin(), suffix.end(), bytes.begin() + 24);
    return bytes;
}

TEST(EntityIdentifiers, implementationFormCarriesOsAndImplementationUseNumbers)
{
    Regid regid;
    std::memset(&regid, 0xEE, sizeof(regid));
    setImplementationIdentifier(regid, "*CORVANE", SImplementationSuffix{});
    // These suffix bytes are what a default-constructed SImplementationSuffix produces.
    EXPECT_EQ(expectedRegid("*CORVANE", {1, 0, 2, 0, 20, 0, 0, 0}), bytesOf(regid));
}

TEST(EntityIdentifiers, domainFormCarriesRevisionAndWriteProtectFlags)
{
    Regid regid;
    setDomainIdentifier(regid, 0x0250, 3);
    // The revision 0x0250 lands little-endian as 50 02 at byte 24, followed by the flag byte 3.
    EXPECT_EQ(expectedRegid("*OSTA UDF Compliant", {0x50, 0x02, 3, 0, 0, 0, 0, 0}), bytesOf(regid));
}

TEST(EntityIdentifiers, udfFormCarriesRevisionAndOs)
{
    Regid regid;
    setUdfIdentifier(regid, kMetadataPartitionText, 0x0260, 1, 0);
    EXPECT_EQ(expectedRegid("*UDF Metadata Partition", {0x60, 0x02, 1, 0, 0, 0, 0, 0}), bytesOf(regid));
}

TEST(EntityIdentifiers, plainFormHasNoSuffix)
{
    Regid regid;
    std::memset(&regid, 0xEE, sizeof(regid));
    setPlainIdentifier(regid, "+NSR02");
    EXPECT_EQ(expectedRegid("+NSR02", {}), bytesOf(regid));
}

TEST(EntityIdentifiers, longTextsAreCutAt23BytesWithoutSplittingACharacter)
{
    Regid regid;
    // The 26 letters are cut to the first 23.
    setPlainIdentifier(regid, "ABCDEFGHIJKLMNOPQRSTUVWXYZ");
    EXPECT_EQ(expectedRegid("ABCDEFGHIJKLMNOPQRSTUVW", {}), bytesOf(regid));
    // 22 ASCII bytes and a two-byte character that would end at byte 24.
    setPlainIdentifier(regid, "ABCDEFGHIJKLMNOPQRSTUV\xC3\xA9");
    // The whole character is dropped, leaving 22 bytes of text followed by zeros.
    EXPECT_EQ(expectedRegid("ABCDEFGHIJKLMNOPQRSTUV", {}), bytesOf(regid));
}

TEST(EntityIdentifiers, charspecIsCs0OstaCompressedUnicode)
{
    Charspec charspec;
    std::memset(&charspec, 0xEE, sizeof(charspec));
    setOstaCharspec(charspec);
    // Byte 0 stays zero, the 23-character name starts at byte 1, and the remaining bytes are zero.
    std::vector<uint8_t> expected(64, 0);
    std::memcpy(expected.data() + 1, "OSTA Compressed Unicode", 23);
    const auto* at = reinterpret_cast<const uint8_t*>(&charspec);
    EXPECT_EQ(expected, std::vector<uint8_t>(at, at + 64));
}

}  // namespace
