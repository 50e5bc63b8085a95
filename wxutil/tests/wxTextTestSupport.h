#pragma once
// Toolkit strings as UTF-8 for test expectations.

#include <string>

#include <wx/string.h>

namespace wxutil::test {

inline std::string utf8(const wxString& text) {
    return std::string(text.utf8_str().data());
}

} // namespace wxutil::test
