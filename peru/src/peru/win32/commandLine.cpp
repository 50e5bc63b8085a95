/*
 * Splits a Windows command line into its program and arguments, and quotes a single argument so
 * that the same rules split it back unchanged. splitCommandLine reads the program name by the
 * simpler rule for the first word, then passes the rest to splitArguments.
 * splitCommandLineArguments calls splitArguments from the start of the text.
 * quoteCommandLineArgument is the inverse of splitArguments. All the work is done on UTF-16 text
 * from toWide, and each result goes back through fromWide.
 */
#include "peru/win32/commandLine.h"

#include <string>

#include "pathText.h"

namespace peru::win32 {

namespace {

bool isBlank(char16_t c) { return c == u' ' || c == u'\t'; }

// Splits the arguments of text from position on.
std::vector<String> splitArguments(const std::u16string& text, size_t position) {
    std::vector<String> arguments;
    const size_t length = text.size();
    for (;;) {
        while (position < length && isBlank(text[position])) ++position;
        if (position >= length) return arguments;
        std::u16string argument;
        bool quoted = false;
        while (position < length) {
            const char16_t c = text[position];
            // A run of backslashes counts only when a quote follows it. 2n backslashes give n
            // backslashes, and the quote then opens or closes quoting. 2n+1 backslashes give n
            // backslashes and a literal quote. For example, a, three backslashes, a quote and b
            // yield a, one backslash, a quote and b. Backslashes anywhere else stay as they are.
            if (c == u'\\') {
                size_t end = position;
                while (end < length && text[end] == u'\\') ++end;
                const size_t count = end - position;
                if (end < length && text[end] == u'"') {
                    argument.append(count / 2, u'\\');
                    if (count % 2 == 1) {
                        argument.push_back(u'"');
                        ++end;
                    }
                } else {
                    argument.append(count, u'\\');
                }
                position = end;
            } else if (c == u'"') {
                // Inside quotes, a doubled quote gives one literal quote and the argument stays
                // quoted.
                if (quoted && position + 1 < length && text[position + 1] == u'"') {
                    argument.push_back(u'"');
                    position += 2;
                } else {
                    quoted = !quoted;
                    ++position;
                }
            } else if (isBlank(c) && !quoted) {
                break;
            } else {
                argument.push_back(c);
                ++position;
            }
        }
        // An argument is pushed even when it is empty, so a lone pair of quotes gives an empty
        // argument. Blanks after the last argument end the loop at its top.
        arguments.push_back(fromWide(argument));
    }
}

} // namespace

std::vector<String> splitCommandLine(const String& commandLine) {
    const std::u16string text = toWide(commandLine);
    if (text.empty()) return {};
    size_t position = 0;
    std::u16string program;
    // The program name has no escapes. A leading quote runs to the next quote, or to the end when
    // it is never closed, and any text right after that quote starts the first argument. For
    // example, "C:\Program Files\a.exe" -v gives the program C:\Program Files\a.exe and the
    // argument -v.
    if (text[0] == u'"') {
        const size_t closing = text.find(u'"', 1);
        const size_t end = closing == std::u16string::npos ? text.size() : closing;
        program = text.substr(1, end - 1);
        position = closing == std::u16string::npos ? text.size() : closing + 1;
    } else {
        while (position < text.size() && !isBlank(text[position])) ++position;
        program = text.substr(0, position);
    }
    std::vector<String> arguments = splitArguments(text, position);
    arguments.insert(arguments.begin(), fromWide(program));
    return arguments;
}

std::vector<String> splitCommandLineArguments(const String& arguments) {
    return splitArguments(toWide(arguments), 0);
}

String quoteCommandLineArgument(const String& argument) {
    const std::u16string text = toWide(argument);
    // Nonempty text without a blank, tab or quote is returned as it is. An empty argument becomes
    // a pair of quotes.
    if (!text.empty() && text.find_first_of(u" \t\"") == std::u16string::npos) return fromWide(text);
    std::u16string quoted(1, u'"');
    size_t backslashes = 0;
    for (char16_t c : text) {
        if (c == u'\\') {
            ++backslashes;
            continue;
        }
        if (c == u'"') {
            // Backslashes before a quote are doubled, and one more escapes the quote itself.
            // Backslashes before any other character stay single.
            quoted.append(backslashes * 2 + 1, u'\\');
        } else {
            quoted.append(backslashes, u'\\');
        }
        backslashes = 0;
        quoted.push_back(c);
    }
    // Trailing backslashes are doubled so that the closing quote is not escaped: a b followed by
    // one backslash becomes a quote, a b, two backslashes and a quote.
    quoted.append(backslashes * 2, u'\\');
    quoted.push_back(u'"');
    return fromWide(quoted);
}

} // namespace peru::win32
