/*
 * Small wxString utilities: number formatting and parsing, duration text, splitting, wildcard
 * lists, UTF-8 copies, URI and path conversion through the global peru::ISystem, and base64 of a
 * stream's contents.
 */
#include "wxutil/textHelpers.h"

#include <cstring>
#include <vector>

#include <wx/stream.h>
#include <wx/tokenzr.h>

#include "peru/CException.h"
#include "peru/CURI.h"
#include "peru/ISystem.h"
#include "peru/base64.h"
#include "peru/createObject.h"
#include "peru/floatConversion.h"
#include "peru/snprintfCLocale.h"
#include "wxutil/stringConversion.h"

namespace wxutil {

namespace {

constexpr int SECONDS_PER_MINUTE = 60;
constexpr int MINUTES_PER_HOUR = 60;

} // namespace

wxString intToString(int value) {
    return wxString::Format("%d", value);
}

wxString doubleToString(double value) {
    char text[400];
    // The C locale keeps the decimal point a '.' whatever the user's locale; %f gives six
    // decimals, so 2.5 becomes "2.500000".
    peru::snprintfCLocale(text, sizeof text, "%f", value);
    return wxString::FromUTF8(text);
}

double stringToDouble(const wxString& text, double defaultValue) {
    // Empty text never reaches the parser; parse failures thrown as CException also give the
    // default.
    if (text.empty()) return defaultValue;
    try {
        return peru::parseDouble(toPeruString(text));
    } catch (const peru::CException&) {
        return defaultValue;
    }
}

// Traces: 3725 seconds with hours gives 62 minutes, split into 1 hour and 2 minutes, so
// "01:02:05"; without hours it is "62:05"; 600 seconds with hours is "10:00", because the hour
// field appears only when above zero.
wxString formatDuration(int seconds, bool withHours) {
    int minutes = seconds / SECONDS_PER_MINUTE;
    int hours = 0;
    // Sets minutes to 0 whenever the division gave less than one.
    if (minutes < 1) minutes = 0;
    if (withHours && minutes >= 1) {
        hours = minutes / MINUTES_PER_HOUR;
        minutes %= MINUTES_PER_HOUR;
    }
    const wxString text = wxString::Format("%02d%s%02d", minutes, ":", seconds % SECONDS_PER_MINUTE);
    if (hours > 0) return wxString::Format("%02d%s", hours, ":") + text;
    return text;
}

void splitString(const wxString& text, wxArrayString& out, const wxString& delimiters) {
    // out is cleared first, so any earlier entries are lost; empty tokens are dropped when every
    // delimiter is whitespace and kept otherwise, per the tokenizer's default mode.
    out.Clear();
    wxStringTokenizer tokenizer(text, delimiters);
    while (tokenizer.HasMoreTokens()) out.Add(tokenizer.GetNextToken());
}

// list holds entries each ended by a null, with an empty entry ending the list: u"a\0bc\0\0" gives
// "a" and "bc"; a null list gives an empty array.
void multiStringToArray(const char16_t* list, wxArrayString& out) {
    out.Clear();
    if (!list) return;
    for (const char16_t* entry = list; *entry;) {
        const std::u16string text(entry);
        out.Add(toWxString(text));
        // Steps past the entry and its terminating null to the next entry.
        entry += text.size() + 1;
    }
}

wxString makeWildcardList(const wxArrayString& extensions) {
    wxString list;
    for (const wxString& extension : extensions) {
        if (!list.empty()) list += ";";
        // Extensions are used as given, so {".png", ".jpg"} gives "*.png;*.jpg"; the caller
        // supplies any dot.
        list += "*" + extension;
    }
    return list;
}

char* toUTF8Array(const wxString& text) {
    const wxScopedCharBuffer utf8 = text.utf8_str();
    // Null-terminated copy on the heap; the caller owns it and frees it with delete[].
    char* bytes = new char[utf8.length() + 1];
    std::memcpy(bytes, utf8.data(), utf8.length());
    bytes[utf8.length()] = '\0';
    return bytes;
}

wxString uriTextToPath(const wxString& uriText) {
    const peru::P<peru::IURI> uri = peru::createObject<peru::CURI>(__FILE__, __LINE__, toPeruString(uriText));
    return toWxString(peru::getGlobalObject<peru::ISystem>()->uriToPath(uri, false));
}

wxString convertPathViaSystem(const wxString& path) {
    return toWxString(peru::getGlobalObject<peru::ISystem>()->pathToURI(toPeruString(path))->toString());
}

// Only the bytes the stream gave are encoded.
void base64Encode(wxInputStream& in, wxString& out) {
    out.clear();
    const wxFileOffset size = in.GetSize();
    // A size of zero, or negative for streams of unknown size, leaves out empty.
    if (size <= 0) return;
    std::vector<uint8_t> bytes(static_cast<size_t>(size), 0);
    in.Read(bytes.data(), bytes.size());
    const peru::String encoded = peru::base64Encode(bytes.data(), static_cast<int>(in.LastRead()));
    out = toWxString(encoded);
    // Padding is removed: one byte "M" encodes to "TQ==" and is returned as "TQ".
    out.Replace("=", "");
}

} // namespace wxutil
