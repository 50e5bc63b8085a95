/*
 * Parses the text hive format into a KeyNode tree. It needs a fixed header line, then "[path]"
 * lines that choose the current key and value lines of the form "name"=data or @=data. Lines that
 * are blank or start with ';' are skipped. The first bad line stops parsing, and parse then
 * returns null with "line N: reason" in error.
 */
#include "HiveParser.h"

#include "KeyPath.h"
#include "Utf8.h"

std::unique_ptr<KeyNode> HiveParser::parse(std::string_view text, std::string& error) {
    HiveParser parser(text);
    std::unique_ptr<KeyNode> root = parser.run();
    // Success clears error, so the caller never sees an old message.
    error = root ? std::string() : parser.error_;
    return root;
}

bool HiveParser::fail(std::string reason) {
    error_ = "line " + std::to_string(lineNumber_) + ": " + std::move(reason);
    return false;
}

bool HiveParser::readLine(std::string_view& line) {
    if (position_ >= text_.size()) return false;
    const std::size_t end = text_.find('\n', position_);
    const std::size_t stop = end == std::string_view::npos ? text_.size() : end;
    line = text_.substr(position_, stop - position_);
    // CRLF endings are accepted by dropping the carriage return.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    // On a last line without newline this passes size() by one, which still ends reading.
    position_ = stop + 1;
    ++lineNumber_;
    return true;
}

std::unique_ptr<KeyNode> HiveParser::run() {
    std::string_view line;
    // The first line must equal header exactly; an empty text fails here as well.
    if (!readLine(line) || line != header) {
        fail("not a registry hive");
        return nullptr;
    }
    root_ = std::make_unique<KeyNode>(std::u16string());
    while (readLine(line)) {
        // A line of only spaces and tabs is blank, but spaces before other text are not skipped,
        // so such a line fails as unknown.
        if (line.find_first_not_of(" \t") == std::string_view::npos || line.front() == ';')
            continue;
        const bool good = line.front() == '['                      ? section(line)
                          : line.front() == '"' || line.front() == '@' ? value(line)
                                                                     : fail("unknown line");
        if (!good) return nullptr;
    }
    return std::move(root_);
}

bool HiveParser::section(std::string_view line) {
    if (line.size() < 2 || line.back() != ']') return fail("section without \"]\"");
    const std::optional<std::u16string> path = Utf8::toUtf16(line.substr(1, line.size() - 2));
    if (!path) return fail("section name is not UTF-8");
    std::vector<std::u16string> levels;
    // A trailing backslash is refused; "[]" gives an empty path and selects the root itself.
    if (!path->empty() && (path->back() == u'\\' || KeyPath::split(*path, levels) != 0))
        return fail("bad key path");
    current_ = root_.get();
    for (const std::u16string& level : levels) current_ = &current_->childOrNew(level);
    return true;
}

bool HiveParser::value(std::string_view line) {
    // current_ is null until the first section line, so values before it have no key.
    if (!current_) return fail("value outside a section");
    std::u16string name;
    std::string_view rest = line;
    // @ leaves name empty, which names the key's default value.
    if (rest.front() == '@') {
        rest.remove_prefix(1);
    } else if (!quoted(rest, name) || !KeyPath::isValidValueName(name)) {
        return fail("bad value name");
    }
    if (rest.empty() || rest.front() != '=') return fail("\"=\" missing");
    rest.remove_prefix(1);

    std::vector<BYTE> data;
    DWORD type = 0;
    if (!rest.empty() && rest.front() == '"') {
        std::u16string text;
        if (!quoted(rest, text) || !rest.empty()) return fail("bad string");
        // The terminating zero is stored too: "ab" becomes the six bytes 61 00 62 00 00 00, low
        // byte first.
        text += u'\0';
        type = 1;
        data.resize(text.size() * 2);
        for (std::size_t i = 0; i < text.size(); ++i) {
            data[2 * i] = BYTE(text[i] & 0xFF);
            data[2 * i + 1] = BYTE(text[i] >> 8);
        }
    } else if (rest.starts_with("dword:")) {
        DWORD number = 0;
        // Exactly eight hex digits, so 6 + 8 = 14 characters; dword:0000002a stores 2a 00 00 00,
        // low byte first.
        if (rest.size() != 14 || !hexNumber(rest.substr(6), 8, number)) return fail("bad dword");
        type = 4;
        data = {BYTE(number), BYTE(number >> 8), BYTE(number >> 16), BYTE(number >> 24)};
    } else if (rest.starts_with("hex:")) {
        type = 3;
        if (!hexBytes(rest.substr(4), data)) return fail("bad hex data");
    } else if (rest.starts_with("hex(")) {
        // The type is given in hex inside the parentheses: hex(b): yields type 11 with the listed
        // bytes.
        const std::size_t close = rest.find("):");
        if (close == std::string_view::npos || !hexNumber(rest.substr(4, close - 4), 8, type) ||
            !hexBytes(rest.substr(close + 2), data))
            return fail("bad typed hex data");
    } else {
        return fail("unknown value form");
    }
    current_->setValue(name, type, std::move(data));
    return true;
}

bool HiveParser::quoted(std::string_view& rest, std::u16string& text) {
    if (rest.empty() || rest.front() != '"') return false;
    std::string raw;
    std::size_t i = 1;
    for (;; ++i) {
        if (i >= rest.size()) return false;
        const char c = rest[i];
        // Only backslash-backslash and backslash-quote are escapes; any other backslash makes the
        // string invalid.
        if (c == '"') break;
        if (c == '\\') {
            if (i + 1 >= rest.size() || (rest[i + 1] != '\\' && rest[i + 1] != '"')) return false;
            raw += rest[++i];
            continue;
        }
        raw += c;
    }
    // Escapes are removed from the raw UTF-8 first and the whole string is decoded after, so
    // multi-byte characters pass through as they are.
    std::optional<std::u16string> decoded = Utf8::toUtf16(raw);
    if (!decoded) return false;
    text = std::move(*decoded);
    // rest now starts just after the closing quote.
    rest.remove_prefix(i + 1);
    return true;
}

bool HiveParser::hexNumber(std::string_view text, std::size_t maxDigits, DWORD& number) {
    if (text.empty() || text.size() > maxDigits) return false;
    number = 0;
    for (const char c : text) {
        DWORD digit;
        if (c >= '0' && c <= '9')
            digit = DWORD(c - '0');
        else if (c >= 'a' && c <= 'f')
            digit = DWORD(c - 'a' + 10);
        else if (c >= 'A' && c <= 'F')
            digit = DWORD(c - 'A' + 10);
        else
            return false;
        // With at most eight digits the shifts stay within 32 bits; ffffffff is the largest value.
        number = (number << 4) | digit;
    }
    return true;
}

bool HiveParser::hexBytes(std::string_view text, std::vector<BYTE>& bytes) {
    bytes.clear();
    if (text.empty()) return true;
    // Bytes are two-digit pairs joined by single commas, so n bytes take 3n-1 characters: "01,ab"
    // has 5, and 5 % 3 is 2.
    if (text.size() % 3 != 2) return false;
    bytes.reserve(text.size() / 3 + 1);
    for (std::size_t i = 0; i < text.size(); i += 3) {
        DWORD byte = 0;
        if (!hexNumber(text.substr(i, 2), 2, byte) || text.substr(i, 2).size() != 2) return false;
        // Each pair but the last must be followed by a comma.
        if (i + 2 < text.size() && text[i + 2] != ',') return false;
        bytes.push_back(BYTE(byte));
    }
    return true;
}
