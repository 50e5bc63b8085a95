#pragma once
// The length in bytes of a zero-terminated 8-bit text; 0 for a null text.

namespace peru {

int textLength(const char* text);

} // namespace peru
