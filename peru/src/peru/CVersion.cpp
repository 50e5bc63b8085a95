/*
 * Holds a four-part version number, which is read from or written as dotted text such as 1.2.3.4.
 * parse splits the text on dots and converts each part with parseInt. It stores the numbers only
 * after every part has been read, so a failure leaves the fields unchanged, and missing trailing
 * parts become 0. The fallback constructor catches any CException thrown while parsing and copies
 * the fallback instead.
 */
#include "peru/CVersion.h"

#include "peru/CException.h"
#include "peru/CParseError.h"
#include "peru/CStringFormat.h"
#include "peru/CStringTokenizerEnum.h"
#include "peru/numberConversion.h"

namespace peru {

CVersion::CVersion() = default;

// Only the four numbers are copied; the CObject base is built anew for the new object.
CVersion::CVersion(const CVersion& other)
    : CObject(),
      major{other.major},
      minor{other.minor},
      release{other.release},
      build{other.build} {}

CVersion::CVersion(int32_t majorValue, int32_t minorValue, int32_t releaseValue,
                   int32_t buildValue)
    : major{majorValue}, minor{minorValue}, release{releaseValue}, build{buildValue} {}

CVersion::CVersion(const String& text) {
    parse(text);
}

CVersion::CVersion(const String& text, const CVersion& fallback) {
    try {
        parse(text);
    } catch (const CException&) {
        *this = fallback;
    }
}

// Leaves the base object alone and copies only the four numbers; the fallback constructor assigns
// through this.
CVersion& CVersion::operator=(const CVersion& other) {
    major = other.major;
    minor = other.minor;
    release = other.release;
    build = other.build;
    return *this;
}

String CVersion::toString() const {
    CStringFormat text{String(u"%d.%d.%d.%d")};
    text.push(major).push(minor).push(release).push(build);
    return text.getText();
}

void CVersion::parse(const String& text) {
    int32_t* const numbers[] = {&major, &minor, &release, &build};
    int32_t parsed[4] = {0, 0, 0, 0};
    CStringTokenizerEnum tokens(text, u'.');
    int count = 0;
    while (tokens.hasMoreTokens()) {
        const String token = tokens.nextToken();
        // A fifth number has no place to go; taking the text for the first
        // four would make different versions compare equal.
        if (count == 4) {
            throw CParseError(String("Error parsing version: more than four numbers."));
        }
        // For "7.1", parsed becomes {7, 1, 0, 0}, so the stored version reads 7.1.0.0.
        parsed[count++] = parseInt(token, 10);
    }
    for (int index = 0; index < 4; ++index) {
        *numbers[index] = parsed[index];
    }
}

} // namespace peru
