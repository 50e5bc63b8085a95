#pragma once
// Dates and times as text in the user's locale (the LC_ALL, LC_TIME and LANG
// of the environment): the locale's short date, and its time without seconds.

#include <string>

#include "peru/ITimeManager.h"
#include "peru/String.h"

namespace peru::win32 {

enum class LocaleTextKind { ShortDate, TimeWithoutSeconds };

// The fields as they are, without zone conversion. Empty when the locale gives
// no text; a locale that is not installed counts as the C locale.
String formatInUserLocale(const DateTimeFields& fields, LocaleTextKind kind);

// A strftime time format with the seconds and their separator taken out;
// amPmFormat stands for "%r".
std::string timeFormatWithoutSeconds(const std::string& format, const std::string& amPmFormat);

} // namespace peru::win32
