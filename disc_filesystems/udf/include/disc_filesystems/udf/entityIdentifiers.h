#pragma once

// Entity identifiers (regid) in the four forms the writer records, and the
// CS0 character set specification. Identifier texts are multibyte (UTF-8)
// and are cut at 23 bytes without splitting a character.

#include <cstdint>
#include <string_view>

namespace fs::udf {

struct Charspec;
struct Regid;

constexpr std::string_view kDomainIdentifierText = "*OSTA UDF Compliant";
constexpr std::string_view kLogicalVolumeInfoText = "*UDF LV Info";
constexpr std::string_view kMetadataPartitionText = "*UDF Metadata Partition";

// Suffix values of the implementation identifier form.
struct SImplementationSuffix {
    uint8_t osClass = 1;
    uint8_t osIdentifier = 0;
    uint16_t firstImplementationUse = 2;
    uint16_t secondImplementationUse = 20;
};

// CS0 followed by "OSTA Compressed Unicode" and zeros.
void setOstaCharspec(Charspec& charspec);

// Flags 0, the text, and an all-zero suffix.
void setPlainIdentifier(Regid& regid, std::string_view text);

// The text with OS class, OS identifier and the two implementation-use
// numbers in the suffix.
void setImplementationIdentifier(Regid& regid, std::string_view text, const SImplementationSuffix& suffix);

// "*OSTA UDF Compliant" with the UDF revision and the domain flags (bit 0
// hard, bit 1 soft write-protect) in the suffix.
void setDomainIdentifier(Regid& regid, uint16_t udfRevision, uint8_t domainFlags);

// A UDF identifier ("*UDF LV Info", "*UDF Metadata Partition") with the UDF
// revision, OS class and OS identifier in the suffix.
void setUdfIdentifier(Regid& regid, std::string_view text, uint16_t udfRevision, uint8_t osClass,
                      uint8_t osIdentifier);

}  // namespace fs::udf
