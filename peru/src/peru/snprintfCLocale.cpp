#include "peru/snprintfCLocale.h"

#include <locale.h>

#include <cstdarg>
#include <cstdio>

namespace peru {

namespace {

// Created once, thread-safely, and kept for the life of the process.
locale_t cLocale() {
    static const locale_t locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return locale;
}

} // namespace

int snprintfCLocale(char* buffer, int size, const char* format, ...) {
    const locale_t previous = uselocale(cLocale());
    va_list arguments;
    va_start(arguments, format);
    const int written =
        std::vsnprintf(buffer, size > 0 ? static_cast<size_t>(size) : 0, format, arguments);
    va_end(arguments);
    uselocale(previous);
    return written;
}

} // namespace peru
