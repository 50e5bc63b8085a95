/*
 * Tests URIs for the "file" scheme and fills named placeholders into localised texts.
 * localizedText fetches the text for a key, with its default, and passes it to fillPlaceholders.
 */
#include "systemFileTexts.h"

#include "pathText.h"
#include "peru/IStringLocalizer.h"

namespace peru::win32 {

bool isFileURI(const IURI* uri) {
    return uri && uri->isScheme(String("file"));
}

String fillPlaceholders(const String& text, std::initializer_list<std::pair<const char*, String>> values) {
    const std::u16string source = toWide(text);
    std::u16string result;
    size_t at = 0;
    // Scans left to right over UTF-16 units. At each position the first placeholder in list order
    // that matches wins, and the copied value is never scanned again.
    while (at < source.size()) {
        bool replaced = false;
        for (const auto& [name, value] : values) {
            const std::u16string placeholder = toWide(String(name));
            if (source.compare(at, placeholder.size(), placeholder) != 0) continue;
            result += toWide(value);
            at += placeholder.size();
            replaced = true;
            break;
        }
        // No placeholder starts here, so the single unit is copied unchanged.
        if (!replaced) result += source[at++];
    }
    return fromWide(result);
}

String localizedText(const char* key, const char* defaultText,
                     std::initializer_list<std::pair<const char*, String>> values) {
    return fillPlaceholders(localize(String(key), String(defaultText)), values);
}

} // namespace peru::win32
