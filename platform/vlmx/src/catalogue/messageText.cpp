/*
 * Turns a catalogue template into the final message text by filling its placeholders from a
 * property set. formatMessage scans the text, and readPlaceholder parses each "%" it meets.
 * findProperty then looks up the placeholder's name, case-insensitively, first as "%_NAME%" and
 * then as plain "NAME". valueAt reduces the found entry to a number or a UTF-8 string, and
 * formatted prints that value through a printf format. The format is built only from the parsed
 * flags, width and conversion, so template text never reaches snprintf as a format of its own.
 * utf8Of and messageTemplate are the small conversions the rest of the catalogue shares.
 */
#include "catalogue/messageText.h"

#include <cctype>
#include <cstdio>
#include <optional>
#include <variant>

#include "catalogue/messageCatalogue.h"
#include "peru/utfConversion.h"
#include "vlmx/IProperties.h"
#include "vlmx/IString.h"

namespace vlmx::engine {
namespace {

using PropertyValue = std::variant<int32_t, std::string>;

// Caps keep the built format short: at most four flag characters and a width of at most three
// digits, so 999 is the widest field.
constexpr size_t kMaxFlags = 4;
constexpr size_t kMaxWidthDigits = 3;

// Compares ASCII letters without regard to case, so "size" matches "SIZE". The loop stops at the
// end of either string, and the names match only if both end there together.
bool sameName(const char* a, const std::string& b) {
    size_t i = 0;
    for (; a[i] && i < b.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    }
    return !a[i] && i == b.size();
}

// Types 1 to 3 are cut to 32 bits. An interface value counts only if it answers the string id; the
// queried reference is released once its text is copied.
std::optional<PropertyValue> valueAt(IProperties* properties, int32_t index) {
    const int32_t type = properties->getTypeAt(index);
    const intptr_t value = properties->getValueAt(index);
    if (type >= IProperties::kType1 && type <= IProperties::kType3)
        return static_cast<int32_t>(value);
    if (type != IProperties::kInterface || !value)
        return std::nullopt;
    void* answer = nullptr;
    if (!reinterpret_cast<IInterface*>(value)->QueryInterface(IString::kId, &answer))
        return std::nullopt;
    auto* string = static_cast<IString*>(answer);
    std::string text = utf8Of(string);
    string->Release();
    return text;
}

// The first entry whose name matches wins, so later duplicates are never read. Each name from
// getNameAt is released right after the compare; a null name is skipped.
std::optional<PropertyValue> findProperty(IProperties* properties, const std::string& name) {
    if (!properties)
        return std::nullopt;
    const int32_t count = properties->getCount();
    for (int32_t index = 0; index < count; ++index) {
        IString* entryName = properties->getNameAt(index);
        if (!entryName)
            continue;
        const bool matches = sameName(entryName->getText(), name);
        entryName->Release();
        if (matches)
            return valueAt(properties, index);
    }
    return std::nullopt;
}

struct Placeholder {
    std::string flags;
    std::string width;
    char conversion = 0;
    std::string name;
    size_t length = 0;  // of the whole placeholder, both "%" included
};

// Reads "%<flags><width><conversion>_<NAME>%" at text[start].
std::optional<Placeholder> readPlaceholder(const std::string& text, size_t start) {
    // Worked example: "%5d_SIZE%" at start 0 gives width "5", conversion 'd' and name "SIZE", and
    // i stops on the closing "%" at index 8, so the length is 9.
    Placeholder placeholder;
    size_t i = start + 1;
    while (i < text.size() && std::string("-+ #0").find(text[i]) != std::string::npos) {
        if (placeholder.flags.size() == kMaxFlags)
            return std::nullopt;
        placeholder.flags += text[i++];
    }
    while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) {
        if (placeholder.width.size() == kMaxWidthDigits)
            return std::nullopt;
        placeholder.width += text[i++];
    }
    if (i < text.size() && std::string("diuoxXcs").find(text[i]) != std::string::npos)
        placeholder.conversion = text[i++];
    if (i >= text.size() || text[i] != '_')
        return std::nullopt;
    ++i;
    // Underscores belong to the name, so "%d_A_B%" names "A_B".
    while (i < text.size() && (std::isalnum(static_cast<unsigned char>(text[i])) || text[i] == '_'))
        placeholder.name += text[i++];
    if (placeholder.name.empty() || i >= text.size() || text[i] != '%')
        return std::nullopt;
    placeholder.length = i + 1 - start;
    return placeholder;
}

template <class Value>
std::string printed(const std::string& format, Value value) {
    // The first snprintf only measures the output. A negative size, a formatting error, yields an
    // empty string, as does an empty output.
    const int size = std::snprintf(nullptr, 0, format.c_str(), value);
    if (size <= 0)
        return {};
    std::string result(static_cast<size_t>(size) + 1, '\0');
    std::snprintf(result.data(), result.size(), format.c_str(), value);
    result.resize(static_cast<size_t>(size));
    return result;
}

// The format is built from the checked flags, width and conversion only.
std::string formatted(const Placeholder& placeholder, const PropertyValue& value) {
    const std::string spec = "%" + placeholder.flags + placeholder.width;
    if (const auto* text = std::get_if<std::string>(&value))
        return placeholder.width.empty() ? *text : printed(spec + "s", text->c_str());
    const int32_t number = std::get<int32_t>(value);
    switch (placeholder.conversion) {
    case 'u':
    case 'o':
    case 'x':
    case 'X':
        return printed(spec + placeholder.conversion, static_cast<uint32_t>(number));
    case 'c':
        // Only a printable character; a NUL or control byte would cut or
        // garble the text.
        return printed(spec + "c", number >= 0x20 && number < 0x7F ? number : '?');
    default:
        // Covers d, i, s and no conversion at all, so a number under an "s" placeholder still
        // prints as a signed decimal.
        return printed(spec + "d", number);
    }
}

}  // namespace

std::string utf8Of(IString* text) {
    if (!text)
        return {};
    int length = 0;
    // The converted buffer is the caller's to free, hence the delete[] once it has been copied.
    char* converted = peru::utf16ToUtf8(text->getWideText(), -1, &length);
    std::string result(converted, static_cast<size_t>(length));
    delete[] converted;
    return result;
}

std::string formatMessage(const std::string& text, IProperties* properties) {
    std::string result;
    size_t i = 0;
    while (i < text.size()) {
        if (text[i] != '%') {
            result += text[i++];
            continue;
        }
        std::optional<Placeholder> placeholder = readPlaceholder(text, i);
        std::optional<PropertyValue> value;
        if (placeholder) {
            value = findProperty(properties, "%_" + placeholder->name + "%");
            if (!value)
                value = findProperty(properties, placeholder->name);
        }
        // With no placeholder or no value, only the "%" is copied and scanning resumes on the next
        // character. The rest of the placeholder is therefore copied as it stands, and its closing
        // "%" is tried as a new start.
        if (!value) {
            result += text[i++];
            continue;
        }
        result += formatted(*placeholder, *value);
        i += placeholder->length;
    }
    return result;
}

std::string messageTemplate(int32_t code) {
    if (const CatalogueEntry* entry = findCatalogueEntry(code))
        return entry->text;
    return "Unknown message (code " + std::to_string(code) + ")";
}

}  // namespace vlmx::engine
