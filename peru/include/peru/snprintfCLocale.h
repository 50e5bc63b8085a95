#pragma once
// Formatting under the "C" locale: numbers with a fraction always use "."
// whatever the user's locale. The text is cut to fit the buffer.

namespace peru {

int snprintfCLocale(char* buffer, int size, const char* format, ...)
    __attribute__((format(printf, 3, 4)));

} // namespace peru
