/*
 * Formats a byte count as a number and a localized unit name, dividing by 1024 either up to a
 * given unit or, for unit -1, until the value is small enough.
 */
#include "peru/formatDataSize.h"

#include <cmath>

#include "peru/CInvalidArgError.h"
#include "peru/IStringLocalizer.h"
#include "peru/snprintfCLocale.h"
#include "peru/stringConv.h"

namespace peru {

namespace {

constexpr int LARGEST_UNIT = 4;

String unitName(int unit) {
    switch (unit) {
    case 0: return localize(u"peru.dataSize.Bytes", u"Bytes");
    case 1: return localize(u"peru.dataSize.KB", u"KB");
    case 2: return localize(u"peru.dataSize.MB", u"MB");
    case 3: return localize(u"peru.dataSize.GB", u"GB");
    default: return localize(u"peru.dataSize.TB", u"TB");
    }
}

} // namespace

String formatDataSize(int64_t size, int unit, int precision) {
    // Units run from 0 for bytes to 4 for TB; -1 picks the unit automatically.
    if (unit < -1 || unit > LARGEST_UNIT) throw CInvalidArgError(u"formatDataSize", u"unit");
    double value = std::fabs(static_cast<double>(size));
    if (unit == -1) {
        unit = 0;
        // Switching at 950 rather than 1024 avoids four-digit values; for example, 1000 bytes
        // become 0.98 KB with precision 2.
        while (unit < LARGEST_UNIT && value >= 950) {
            value /= 1024;
            ++unit;
        }
    } else {
        for (int step = 0; step < unit; ++step) value /= 1024;
    }
    // Scaling works on the magnitude, and the sign is restored afterwards.
    if (size < 0) value = -value;
    char number[50];
    // The trailing space in the format separates the number from the unit name.
    snprintfCLocale(number, sizeof number, "%.*f ", precision, value);
    return stringFromLatin1(number) + unitName(unit);
}

} // namespace peru
