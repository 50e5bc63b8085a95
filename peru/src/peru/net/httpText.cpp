/*
 * Holds the text rules shared by the HTTP request and response code: token and case checks, hex
 * and decimal parsing, Content-Length lists, finding the blank line that ends a head, and
 * splitting that head into a status line and fields. Parsing works on string_view and copies text
 * only when a field or reason phrase is stored.
 */
#include "httpText.h"

#include <cstring>

#include "peru/CStreamError.h"

namespace peru::net {

namespace {

bool isTokenChar(unsigned char c) {
    if (c <= 0x20 || c >= 0x7F) return false;
    // The separators listed here are excluded from tokens, as are blanks, control bytes and
    // non-ASCII bytes.
    return std::strchr("\"(),/:;<=>?@[\\]{}", c) == nullptr;
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

std::string_view trimBlanks(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return text;
}

bool parseDecimal(std::string_view text, int64_t& value) {
    if (text.empty()) return false;
    value = 0;
    for (const char c : text) {
        if (!isDigit(c)) return false;
        // Tests before multiplying, so text whose value would pass INT64_MAX fails instead of
        // overflowing.
        if (value > (INT64_MAX - (c - '0')) / 10) return false;
        value = value * 10 + (c - '0');
    }
    return true;
}

[[noreturn]] void throwInvalidStatusLine() {
    throw CStreamError(String("Invalid HTTP status line"));
}

void parseStatusLine(std::string_view line, HttpResponseHead& head) {
    // Needs 'HTTP/d.d ' followed by a three-digit code, so at least 12 characters, as in 'HTTP/1.1
    // 200'.
    if (line.size() < 12 || line.substr(0, 5) != "HTTP/" || !isDigit(line[5]) || line[6] != '.' ||
        !isDigit(line[7]) || line[8] != ' ') {
        throwInvalidStatusLine();
    }
    const std::string_view code = line.substr(9, 3);
    // A code starting with 0 is rejected, so codes lie between 100 and 999.
    if (!isDigit(code[0]) || !isDigit(code[1]) || !isDigit(code[2]) || code[0] == '0') throwInvalidStatusLine();
    if (line.size() > 12 && line[12] != ' ') throwInvalidStatusLine();
    head.statusCode = (code[0] - '0') * 100 + (code[1] - '0') * 10 + (code[2] - '0');
    // The reason phrase is everything after the space at index 12; it may be empty.
    if (line.size() > 13) head.reasonPhrase = std::string(line.substr(13));
}

} // namespace

bool isHttpToken(std::string_view text) {
    if (text.empty()) return false;
    for (const unsigned char c : text) {
        if (!isTokenChar(c)) return false;
    }
    return true;
}

bool equalsIgnoreAsciiCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char x = a[i];
        char y = b[i];
        if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
        if (x != y) return false;
    }
    return true;
}

int hexDigitValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Each comma-separated value must be a plain decimal equal to the first: '10, 10' gives 10, while
// '10, 12' or '10,' fails.
bool parseContentLength(std::string_view text, int64_t& length) {
    bool first = true;
    for (;;) {
        const size_t comma = text.find(',');
        int64_t value;
        if (!parseDecimal(trimBlanks(text.substr(0, comma)), value)) return false;
        if (!first && value != length) return false;
        length = value;
        first = false;
        if (comma == std::string_view::npos) return true;
        text.remove_prefix(comma + 1);
    }
}

// Looks for a line end followed by an empty line, with the CR optional. In 'A\r\n\r\n' the LF at
// index 2 is followed by a CR and then an LF at index 4, giving 5, the length of the head. If the
// buffer ends before the answer is known, npos is returned so the caller reads more.
size_t findHeaderEnd(std::string_view buffer, size_t from) {
    for (size_t lineEnd = buffer.find('\n', from); lineEnd != std::string_view::npos;
         lineEnd = buffer.find('\n', lineEnd + 1)) {
        size_t next = lineEnd + 1;
        if (next < buffer.size() && buffer[next] == '\r') ++next;
        if (next >= buffer.size()) return std::string_view::npos;
        if (buffer[next] == '\n') return next + 1;
    }
    return std::string_view::npos;
}

bool HttpResponseHead::getField(std::string_view name, std::string& value) const {
    bool found = false;
    for (const auto& field : fields) {
        if (!equalsIgnoreAsciiCase(field.first, name)) continue;
        // Repeated fields are joined with ', ' in the order they appear.
        if (found) value += ", ";
        else value.clear();
        value += field.second;
        found = true;
    }
    return found;
}

HttpResponseHead parseResponseHead(std::string_view block) {
    HttpResponseHead head;
    bool statusRead = false;
    while (!block.empty()) {
        const size_t end = block.find('\n');
        std::string_view line = block.substr(0, end);
        // Drops the line and its LF; a last line without an LF takes the rest of the block.
        block.remove_prefix(end == std::string_view::npos ? block.size() : end + 1);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (!statusRead) {
            parseStatusLine(line, head);
            statusRead = true;
            continue;
        }
        if (line.empty()) break;
        // A line starting with a blank continues the previous field; its trimmed text is appended
        // after one space.
        if ((line.front() == ' ' || line.front() == '\t') && !head.fields.empty()) {
            const std::string_view more = trimBlanks(line);
            if (!more.empty()) head.fields.back().second.append(" ").append(more);
            continue;
        }
        const size_t colon = line.find(':');
        // Lines without a colon, or with a name that is not a token, are skipped, not rejected.
        if (colon == std::string_view::npos || !isHttpToken(line.substr(0, colon))) continue;
        head.fields.emplace_back(std::string(line.substr(0, colon)), std::string(trimBlanks(line.substr(colon + 1))));
    }
    // An empty block has no status line and throws.
    if (!statusRead) throwInvalidStatusLine();
    return head;
}

} // namespace peru::net
