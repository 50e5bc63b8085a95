#pragma once
// The URL encoding of form fields and query parameters.

#include "peru/String.h"

namespace peru::net {

// The text's UTF-8 bytes with ASCII letters, digits, "-", ".", "_" and "~"
// kept, a blank as "+" when blankAsPlus is set (else "%20"), and every other
// byte as "%" and two upper-case hexadecimal digits.
String urlEncode(const String& text, bool blankAsPlus);

// Every "%" followed by two hexadecimal digits (either case) becomes the
// byte they give; everything else, "+" included, stays as it is, also a "%"
// without two digits after it. The bytes are read as UTF-8, a byte that
// starts no well-formed sequence as its Windows-1252 character.
String urlDecode(const String& text);

} // namespace peru::net
