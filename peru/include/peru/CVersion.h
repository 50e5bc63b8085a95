#pragma once
// A four-part version number such as 10.0.19041.1, built from its numbers or
// parsed from text, and printed back as the four numbers joined by dots.
// Callers compare the numbers themselves.

#include <cstdint>

#include "peru/CObject.h"
#include "peru/String.h"

namespace peru {

class CVersion : public CObject {
public:
    CVersion();
    CVersion(const CVersion& other);
    CVersion(int32_t majorValue, int32_t minorValue, int32_t releaseValue, int32_t buildValue);
    // Decimal numbers separated by "."; missing numbers are 0, the empty text
    // is 0.0.0.0. A part that is not a number, and a fifth part, throw
    // CParseError.
    explicit CVersion(const String& text);
    // As above, but any failure gives a copy of fallback.
    CVersion(const String& text, const CVersion& fallback);
    CVersion& operator=(const CVersion& other);

    // "%d.%d.%d.%d" of the four numbers.
    String toString() const override;

    int32_t major = 0;
    int32_t minor = 0;
    int32_t release = 0;
    int32_t build = 0;

private:
    void parse(const String& text);
};

} // namespace peru
