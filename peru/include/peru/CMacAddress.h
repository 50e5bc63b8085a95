#pragma once
// The 6-byte hardware address of a network adapter, in transmission order.
// Made from raw bytes or parsed from "00-1A-2B-3C-4D-5E", "00:1A:2B:3C:4D:5E"
// or "001A2B3C4D5E"; described as the dash form in uppercase.

#include <cstdint>

#include "peru/CObject.h"
#include "peru/String.h"

namespace peru {

class CMacAddress : public CObject {
public:
    static constexpr int BYTE_COUNT = 6;

    // Copies BYTE_COUNT bytes.
    explicit CMacAddress(const uint8_t* bytes);
    // Throws CException "Could not parse mac address '...'" for a text of
    // another shape. A character that is no hexadecimal digit counts as 255
    // and is not reported.
    explicit CMacAddress(const String& text);

    const uint8_t* getBytes() const { return m_bytes; }
    String toString() const override;

private:
    uint8_t m_bytes[BYTE_COUNT] = {};
};

} // namespace peru
