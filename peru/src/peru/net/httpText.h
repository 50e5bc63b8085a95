#pragma once
// The text rules of HTTP/1.1 messages that requests and responses share,
// and the reading of a response's status line and header fields.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace peru::net {

// The largest header block a response may have, final empty line included.
inline constexpr size_t MAX_HTTP_HEADER_BYTES = 64 * 1024;

// A token of RFC 9110: one or more of the visible characters that are not
// separators.
bool isHttpToken(std::string_view text);
bool equalsIgnoreAsciiCase(std::string_view a, std::string_view b);
// The value of a hexadecimal digit of either case; -1 for other characters.
int hexDigitValue(char c);
// A Content-Length value: decimal digits, or a comma-separated list of
// equal ones; false for anything else or a value above 2^63 - 1.
bool parseContentLength(std::string_view text, int64_t& length);

// The offset just behind the empty line that ends a header block ("\r\n" or
// a lone "\n" as line ends), searching from the offset given; npos when the
// block is not complete yet.
size_t findHeaderEnd(std::string_view buffer, size_t from);

struct HttpResponseHead {
    int32_t statusCode = 0;
    std::string reasonPhrase;
    std::vector<std::pair<std::string, std::string>> fields;

    // The values of every field of the name, joined with ", "; false when
    // there is none.
    bool getField(std::string_view name, std::string& value) const;
};

// Reads a complete header block. A status line that is not
// "HTTP/<digit>.<digit> <three digits>[ <reason>]" raises CStreamError;
// lines without a colon are left out, folded lines join the field before.
HttpResponseHead parseResponseHead(std::string_view block);

} // namespace peru::net
