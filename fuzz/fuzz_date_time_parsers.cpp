// Feeds arbitrary UTF-8 text to the ISO 8601 and RFC 2822 timestamp parsers.
// Malformed or out-of-range text must end in the parsers' own errors
// (CParseError, CDateTimeParserRFC2822Exception), never a crash or overflow,
// and an accepted text must give fields inside their ranges.

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "peru/CDateTimeParserRFC2822.h"
#include "peru/CDateTimeParserRFC2822Exception.h"
#include "peru/CISO8601Parser.h"
#include "peru/CParseError.h"
#include "peru/createObject.h"
#include "peru/stringConv.h"

namespace {

void check(bool condition) {
    if (!condition) std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace peru;
    if (size > 512) return 0;
    const String text = stringFromUTF8(reinterpret_cast<const char*>(data), static_cast<int>(size));

    try {
        auto parser = createObject<CISO8601Parser>(__FILE__, __LINE__);
        const CDateTime value = parser->parse(text);
        check(value.month >= 1 && value.month <= 12 && value.day >= 1 && value.day <= 31);
        check(value.hour <= 24 && value.minute <= 59 && value.second <= 60);
    } catch (const CParseError&) {
    }

    try {
        auto parser = createObject<CDateTimeParserRFC2822>(__FILE__, __LINE__);
        const CDateTime value = parser->parse(text);
        check(value.year >= 1000 && value.year <= 9999 && value.month >= 1 && value.month <= 12);
        check(value.hour <= 23 && value.minute <= 59 && value.second <= 60);
    } catch (const CParseError&) {
    } catch (const CDateTimeParserRFC2822Exception&) {
    }
    return 0;
}
