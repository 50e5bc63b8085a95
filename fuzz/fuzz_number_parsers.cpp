// Feeds arbitrary UTF-8 text to the number parsers: integers of every width
// and base, their prefix and default forms, and the floating-point parsers.
// Failures must be CParseError (or the default), never a crash or overflow.

#include <cstddef>
#include <cstdint>

#include "peru/CException.h"
#include "peru/floatConversion.h"
#include "peru/numberConversion.h"
#include "peru/stringConv.h"

namespace {

template <class Parse>
void tryParse(Parse parse) {
    try {
        (void)parse();
    } catch (const peru::CException&) {
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace peru;
    if (size < 1 || size > 1024) return 0;
    // The first byte picks the base, from 2 to 36 and the invalid 0, 1 and 37.
    const int base = data[0] % 38;
    const String text =
        stringFromUTF8(reinterpret_cast<const char*>(data + 1), static_cast<int>(size - 1));

    tryParse([&] { return parseInt(text, base); });
    tryParse([&] { return parseIntDefault(text, -1, base); });
    tryParse([&] { return parseUnsigned(text, base); });
    tryParse([&] { return parseInt64(text, base); });
    tryParse([&] { return parseInt64Default(text, -1, base); });
    tryParse([&] { return parseUnsigned64(text, base); });
    int consumed = 0;
    tryParse([&] { return parseIntPrefix(text, &consumed, base); });
    tryParse([&] { return parseUnsignedPrefix(text, &consumed, base); });
    tryParse([&] { return parseInt64Prefix(text, &consumed, base); });
    tryParse([&] { return parseUnsigned64Prefix(text, &consumed, base); });
    (void)isDigitsOnly(text);

    tryParse([&] { return parseDouble(text); });
    tryParse([&] { return parseDoubleDefault(text, 0.0); });
    tryParse([&] { return parseDoublePrefix(text, &consumed); });
    tryParse([&] { return doubleToString(parseDoubleDefault(text, 1.5)); });
    return 0;
}
