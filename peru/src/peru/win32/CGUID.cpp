/*
 * Holds a GUID, either made from a random UUID or parsed from text, with libuuid doing the
 * generation and parsing. Both routes pass the bytes through guidFromUUID to fill the GUID fields.
 * toString prints the fields back in braced upper-case hex. Building from invalid text throws,
 * while tryParse returns null instead.
 */
#include "peru/win32/CGUID.h"

#include <cstdio>
#include <string>
#include <uuid/uuid.h>

#include "peru/CException.h"
#include "peru/cast.h"
#include "peru/createObject.h"
#include "peru/stringConv.h"

namespace peru::win32 {

namespace {

[[noreturn]] void throwGUIDError() { throw CException("Error create GUID", "OS Error"); }

// uuid_t holds the GUID's first three fields big-endian, Data4 as it is.
GUID guidFromUUID(const uuid_t bytes) {
    GUID guid{};
    // Example: leading bytes 12 34 56 78 give Data1 0x12345678.
    guid.Data1 = (DWORD(bytes[0]) << 24) | (DWORD(bytes[1]) << 16) | (DWORD(bytes[2]) << 8) | bytes[3];
    guid.Data2 = WORD((bytes[4] << 8) | bytes[5]);
    guid.Data3 = WORD((bytes[6] << 8) | bytes[7]);
    for (int i = 0; i < 8; ++i) guid.Data4[i] = bytes[8 + i];
    return guid;
}

// The 36-character form inside optional braces: a leading "{" needs its "}".
bool parseGUIDText(const String& text, GUID& guid) {
    const String utf8 = toUTF8String(text);
    std::string body(static_cast<const char*>(utf8->getData()), utf8->getByteLength());
    if (!body.empty() && body.front() == '{') {
        // A lone "{", or a "{" with no closing "}", is rejected. A "}" without a leading "{" then
        // fails the length check.
        if (body.size() < 2 || body.back() != '}') return false;
        body = body.substr(1, body.size() - 2);
    }
    // Exactly 36 characters, in the form "01234567-89ab-cdef-0123-456789abcdef". uuid_parse then
    // checks the digits and dashes.
    if (body.size() != 36) return false;
    uuid_t bytes;
    if (uuid_parse(body.c_str(), bytes) != 0) return false;
    guid = guidFromUUID(bytes);
    return true;
}

} // namespace

CGUID::CGUID() {
    uuid_t bytes;
    uuid_generate_random(bytes);
    m_guid = guidFromUUID(bytes);
}

CGUID::CGUID(const String& text) {
    if (!parseGUIDText(text, m_guid)) throwGUIDError();
}

String CGUID::toString() const {
    // The braced form is 38 characters plus the terminator, so 40 bytes is enough.
    char text[40];
    std::snprintf(text, sizeof text, "{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}",
                  unsigned(m_guid.Data1), unsigned(m_guid.Data2), unsigned(m_guid.Data3),
                  m_guid.Data4[0], m_guid.Data4[1], m_guid.Data4[2], m_guid.Data4[3],
                  m_guid.Data4[4], m_guid.Data4[5], m_guid.Data4[6], m_guid.Data4[7]);
    return stringFromUTF8(text);
}

bool CGUID::equals(const P<IGUID>& other) const {
    // An object that does not expose IWin32GUID compares unequal.
    const IWin32GUID* win32Other = cast<IWin32GUID>(static_cast<const IBase*>(other.get()));
    return win32Other && win32Other->getGUID() == m_guid;
}

P<IGUID> CGUID::tryParse(const String& text) const {
    GUID parsed{};
    if (!parseGUIDText(text, parsed)) return nullptr;
    // The object is created with a random value, which the parsed value then overwrites.
    P<CGUID> guid = createObject<CGUID>(__FILE__, __LINE__);
    guid->m_guid = parsed;
    return guid;
}

} // namespace peru::win32
