/*
 * Splits a UTF-16 command line, trimmed of outer blanks, into tokens at spaces; double quotes
 * group spaces into one token and are never kept, and tabs inside the line do not split. a "b c"d
 * gives a, b c and d; empty quotes give no token, and an unclosed quote runs to the end.
 */
#include "vexcda/app/commandLineTokenizer.h"

namespace vexcda {

namespace {

bool isBlank(char16_t c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n'; }

std::u16string trimmed(const std::u16string& text) {
    size_t begin = 0;
    size_t end = text.size();
    while (begin < end && isBlank(text[begin])) ++begin;
    while (end > begin && isBlank(text[end - 1])) --end;
    return text.substr(begin, end - begin);
}

} // namespace

std::vector<std::u16string> TokenizeCommandLine(const std::u16string& commandLine) {
    const std::u16string line = trimmed(commandLine);
    std::vector<std::u16string> tokens;
    bool quoted = false;
    size_t position = 0;
    while (position < line.size()) {
        size_t end = quoted ? line.find(u'"', position) : line.find_first_of(u" \"", position);
        if (end == std::u16string::npos) end = line.size();
        if (end > position) tokens.push_back(line.substr(position, end - position));
        // Only an unquoted scan stopped by a quote opens quoting; the end of a quoted part always
        // closes it.
        quoted = !quoted && end < line.size() && line[end] == u'"';
        position = end + 1;
    }
    return tokens;
}

} // namespace vexcda
