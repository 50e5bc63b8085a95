#pragma once
// The code-unit fast paths of searching, comparing and replacing (see
// textUnits.h). Each answers true and gives its result exactly as the
// decoding routines of textMatching.h would, or answers false, changing
// nothing, when the texts are not canonical or the start is not where a
// character begins; the caller then takes the decoding routine.

#include <cstdint>
#include <string>
#include <vector>

#include "peru/CString.h"
#include "peru/CStringCursor.h"
#include "peru/String.h"
#include "peru/StringPos.h"
#include "textUnits.h"

namespace peru {

// findText: pattern is read from where it stands, and is left there.
bool fastFindText(const CString& string, StringPos start, const CStringCursor& pattern,
                  bool caseSensitive, StringPos* matchEnd, StringPos& found);
// findChar and findCharIgnoreCase.
bool fastFindChar(const CString& string, StringPos start, uint32_t c, bool caseSensitive,
                  StringPos* matchEnd, StringPos& found);
// The view of a text argument: a String's, a Latin-1 text's; none for a
// UTF-16 text, whose units would have to be checked on every call.
units::UnitText argumentText(const char16_t* text);
units::UnitText argumentText(const char* text);
units::UnitText argumentText(const String& text);

// compareFrom against the whole of text.
bool fastCompare(const CString& string, StringPos start, const units::UnitText& text, int count,
                 bool prefix, bool caseSensitive, int& result);

// Appends the UTF-16 units of the characters of text that UTF-16 holds (as
// the conversion to a wide string keeps them); false, appending nothing,
// when text is not canonical.
bool appendUTF16(const String& text, std::u16string& out);

// The characters of source in a new zero-terminated buffer (made with
// new[]) for the encoding targetId, leaving out those it cannot hold, as the
// re-encoding string constructor does; for UTF-8, code-page and UTF-16
// targets of a canonical source, else false.
bool transcode(const CString& source, int32_t targetId, unsigned char*& buffer,
               int32_t& byteLength, int32_t& length);

// Every match of pattern, left to right and not overlapping, as byte offsets
// into string; the pattern's encoded size and length come with them.
struct UnitMatches {
    std::vector<int32_t> offsets;
    int32_t patternBytes = 0;
    int32_t patternLength = 0;
};
// False also for an empty pattern, which the callers treat themselves.
bool fastFindAll(const CString& string, const CStringCursor& pattern, UnitMatches& matches);

} // namespace peru
