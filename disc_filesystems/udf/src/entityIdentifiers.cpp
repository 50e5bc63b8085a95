/*
 * Fills identifier records. Each setter zeroes the record through setText, copies the text into
 * the identifier bytes, and then writes a suffix whose 16-bit values putUint16 stores
 * little-endian.
 */
#include "disc_filesystems/udf/entityIdentifiers.h"

#include "disc_filesystems/udf/udfStructures.h"

#include <cstring>

namespace fs::udf {

namespace {

bool isContinuationByte(char byte) { return (static_cast<uint8_t>(byte) & 0xC0) == 0x80; }

void setText(Regid& regid, std::string_view text)
{
    std::memset(&regid, 0, sizeof(regid));
    size_t length = text.size();
    // Over-long text is cut at the field size, then moved back past UTF-8 continuation bytes, so a
    // multi-byte character is dropped whole rather than split; text[length] is in range here
    // because text is longer than the field.
    if (length > sizeof(regid.identifier)) {
        length = sizeof(regid.identifier);
        while (length > 0 && isContinuationByte(text[length]))
            --length;
    }
    std::memcpy(regid.identifier, text.data(), length);
}

void putUint16(uint8_t* at, uint16_t value)
{
    at[0] = static_cast<uint8_t>(value);
    at[1] = static_cast<uint8_t>(value >> 8);
}

}  // namespace

void setOstaCharspec(Charspec& charspec)
{
    static constexpr char kText[] = "OSTA Compressed Unicode";
    std::memset(&charspec, 0, sizeof(charspec));
    charspec.characterSetType = 0;
    // Copies the text without its terminating NUL; the rest of the set info stays zero from the
    // memset.
    std::memcpy(charspec.characterSetInfo, kText, sizeof(kText) - 1);
}

void setPlainIdentifier(Regid& regid, std::string_view text) { setText(regid, text); }

void setImplementationIdentifier(Regid& regid, std::string_view text, const SImplementationSuffix& suffix)
{
    setText(regid, text);
    regid.identifierSuffix[0] = suffix.osClass;
    regid.identifierSuffix[1] = suffix.osIdentifier;
    putUint16(regid.identifierSuffix + 2, suffix.firstImplementationUse);
    putUint16(regid.identifierSuffix + 4, suffix.secondImplementationUse);
}

void setDomainIdentifier(Regid& regid, uint16_t udfRevision, uint8_t domainFlags)
{
    setText(regid, kDomainIdentifierText);
    putUint16(regid.identifierSuffix, udfRevision);
    // Only the low two flag bits are kept.
    regid.identifierSuffix[2] = domainFlags & 3;
}

void setUdfIdentifier(Regid& regid, std::string_view text, uint16_t udfRevision, uint8_t osClass,
                      uint8_t osIdentifier)
{
    setText(regid, text);
    putUint16(regid.identifierSuffix, udfRevision);
    regid.identifierSuffix[2] = osClass;
    regid.identifierSuffix[3] = osIdentifier;
}

}  // namespace fs::udf
