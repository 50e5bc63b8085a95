#pragma once
// Conversions between the framework's strings, UTF-16 wide strings and
// wxWidgets' strings. Every conversion goes through UTF-8 and
// never through the process locale.

#include <string>

#include <wx/string.h>

#include "peru/String.h"

namespace wxutil {

wxString toWxString(const peru::String& text);
wxString toWxString(const std::u16string& text);
peru::String toPeruString(const wxString& text);
std::u16string toWideText(const wxString& text);

} // namespace wxutil
