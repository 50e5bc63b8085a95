#pragma once
// What the XML document checks before it hands a tree to the parser's
// printer: texts as well-formed UTF-8, and names by the XML 1.0 Name rule.

#include <string>

#include "peru/String.h"

namespace peru::xml {

// The UTF-8 form of the text; a byte that starts no well-formed sequence
// becomes its Windows-1252 character, the platform's rule for malformed
// bytes.
std::string wellFormedUtf8(const String& text);

// Whether the well-formed UTF-8 text is a Name of XML 1.0 (fifth edition):
// a letter, "_", ":" or a name character of the wide ranges first, then also
// digits, "-", ".", U+00B7 and the combining marks. The empty text is none.
bool isXmlName(const std::string& utf8);

} // namespace peru::xml
