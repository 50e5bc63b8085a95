/*
 * Rewrites names and paths so they hold no control characters and none of <>:"\|?*, and names also
 * lose "/". makeValid walks the UTF-16 units and keeps the valid ones and an allowed drive colon.
 * It replaces every other unit with the replacement text or a %XX escape, then trims spaces at
 * both ends.
 */
#include "validFileNames.h"

#include <string_view>

#include "pathText.h"

namespace peru::win32 {

namespace {

bool isInvalid(char16_t c, bool slashAllowed) {
    if (c < 32 || c == 127) return true;
    if (c == u'/') return !slashAllowed;
    // Units above 127, surrogates included, are always valid.
    return std::u16string_view(u"<>:\"\\|?*").find(c) != std::u16string_view::npos;
}

void appendEscaped(std::u16string& result, char16_t c) {
    static const char16_t HEX[] = u"0123456789ABCDEF";
    // Every invalid character is ASCII, so its UTF-8 form is the one byte.
    result += u'%';
    result += HEX[(c >> 4) & 0xF];
    result += HEX[c & 0xF];
}

std::u16string trimBlanks(const std::u16string& text) {
    const size_t first = text.find_first_not_of(u' ');
    if (first == std::u16string::npos) return std::u16string();
    const size_t last = text.find_last_not_of(u' ');
    // Only U+0020 counts as a blank; text made only of blanks becomes empty.
    return text.substr(first, last - first + 1);
}

String makeValid(const String& text, const String& replacement, bool isPath, bool keepDriveColon) {
    const std::u16string source = toWide(text);
    const std::u16string replacementText = toWide(replacement);
    // The drive colon sits at index 1 in "C:" or at index 2 after a leading slash, as in "/C:".
    const size_t colonIndex = !source.empty() && source[0] == u'/' ? 2 : 1;
    std::u16string result;
    for (size_t i = 0; i < source.size(); ++i) {
        const char16_t c = source[i];
        const bool keptColon = isPath && keepDriveColon && c == u':' && i == colonIndex;
        if (!isInvalid(c, isPath) || keptColon) {
            result += c;
        } else if (replacement->isNull()) {
            appendEscaped(result, c);
        } else {
            result += replacementText;
        }
    }
    return fromWide(trimBlanks(result));
}

} // namespace

String makeValidFileNameText(const String& name, const String& replacement) {
    return makeValid(name, replacement, false, false);
}

String makeValidPathText(const String& path, const String& replacement, bool keepDriveColon) {
    return makeValid(path, replacement, true, keepDriveColon);
}

} // namespace peru::win32
