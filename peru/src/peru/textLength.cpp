/*
 * Gives the length in bytes of a zero-terminated text, 0 for a null pointer.
 */
#include "peru/textLength.h"

#include <cstring>

namespace peru {

int textLength(const char* text) { return text ? static_cast<int>(std::strlen(text)) : 0; }

} // namespace peru
