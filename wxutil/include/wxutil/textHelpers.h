#pragma once
// Numbers, durations, paths and extension lists as texts and back. Numbers
// are written and read with "." whatever the process locale.

#include <string>

#include <wx/arrstr.h>
#include <wx/string.h>

class wxInputStream;

namespace wxutil {

wxString intToString(int value);
// "%f": six decimals.
wxString doubleToString(double value);
// The default for an empty text or one that is not a number.
double stringToDouble(const wxString& text, double defaultValue);
// "mm:ss", with hours "hh:mm:ss" once there are any; minutes are not
// limited without hours (7505 s give 125:05).
wxString formatDuration(int seconds, bool withHours);
// The tokens of a wxStringTokenizer in its default mode.
void splitString(const wxString& text, wxArrayString& out, const wxString& delimiters);
// Entries separated by a zero unit, ended by an empty one; any length.
void multiStringToArray(const char16_t* list, wxArrayString& out);
// ".mp3", ".wav" give "*.mp3;*.wav".
wxString makeWildcardList(const wxArrayString& extensions);
// The UTF-8 bytes and a terminating zero; the caller frees them with delete[].
char* toUTF8Array(const wxString& text);
wxString uriTextToPath(const wxString& uriText);
wxString convertPathViaSystem(const wxString& path);
// The stream's GetSize bytes in standard Base64 without "=" padding.
void base64Encode(wxInputStream& in, wxString& out);

} // namespace wxutil
