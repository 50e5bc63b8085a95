#pragma once
#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>

// The text operations that the 8-bit converters and their UCS-2 counterparts
// share, written once for both character types.
namespace isoNameText {

// Marks a position that receives a digit of the disambiguating number.
constexpr int kPlaceholder = 1;
// Longest identifier any converter may produce.
constexpr size_t kMaxConvertedLength = 257;

template <class Char>
using Text = std::basic_string<Char>;

// The number interval [first, next) whose candidates of one placeholder
// pattern are known to be taken; lets numbering skip them on the next name.
using TakenNumbers = std::pair<int64_t, int64_t>;

struct Limits {
    bool versionSuffix;
    bool dotsInDirectoryNames;
    int32_t maxBaseLength;
    int32_t maxFileNameLength;
    int32_t maxDirectoryNameLength;
    int32_t maxVolumeLabelLength;
    int32_t maxExtensionLength;
    // ISO 9660 file identifiers always hold the "." (ECMA-119 7.5.1); Joliet
    // names without an extension have none, as every reader shows them.
    bool dotWithoutExtension = true;
};

template <class Char>
Text<Char> literal(const char* ascii) {
    Text<Char> out;
    while (*ascii)
        out += static_cast<Char>(*ascii++);
    return out;
}

template <class Char>
size_t countPlaceholders(const Text<Char>& text) {
    size_t count = 0;
    for (const Char c : text) {
        if (c == kPlaceholder)
            ++count;
    }
    return count;
}

// The position of the extension's dot (the last "."), or npos.
template <class Char>
size_t extensionStart(const Text<Char>& name) {
    return name.rfind(static_cast<Char>('.'));
}

// Number of decimal digits the number needs past the first: ceil(log10(n)).
inline int32_t digitCount(int64_t number) {
    int32_t digits = 0;
    int64_t power = 1;
    while (power < number) {
        power *= 10;
        ++digits;
    }
    return digits;
}

template <class Char>
bool fillPlaceholders(const Text<Char>& name, Text<Char>& out, int64_t number, int32_t maxBaseLength) {
    if (number < 1)
        return false;
    const int32_t digits = digitCount(number);
    const size_t placeholders = countPlaceholders(name);
    if (digits > maxBaseLength || placeholders < static_cast<size_t>(digits))
        return false;
    Text<Char> fill(placeholders, static_cast<Char>('_'));
    int64_t rest = number;
    for (size_t i = 0; i < placeholders; ++i) {
        if (static_cast<int32_t>(i) > digits)
            continue;
        fill[i] = static_cast<Char>('0' + rest % 10);
        rest /= 10;
    }
    out.clear();
    size_t next = placeholders;
    for (const Char c : name)
        out += c == kPlaceholder ? fill[--next] : c;
    return true;
}

// A name without placeholders that no other holds is recorded as it is:
// what numbering would find first, without making it.
template <class Char, class Used>
bool isFreeAsItIs(const Text<Char>& name, const Used& used) {
    return countPlaceholders(name) == 0 && used.count(name) == 0;
}

// Finds the first number from `number` on whose candidate is not taken;
// fails where the placeholders cannot hold the number. The taken intervals
// are only ever extended, which is sound because taken names stay taken.
template <class Char, class Used, class Taken, class Fill>
bool findFreeNumber(const Text<Char>& name, int64_t& number, const Used& used, Taken& taken, Fill&& fill) {
    int64_t first = number;
    const auto known = taken.find(name);
    if (known != taken.end() && known->second.first <= number && number < known->second.second) {
        first = known->second.first;
        number = known->second.second;
    }
    Text<Char> candidate;
    bool found = false;
    for (;; ++number) {
        if (!fill(name, candidate, number))
            break;
        if (!used.count(candidate)) {
            found = true;
            break;
        }
    }
    // A name whose first candidate was free leaves nothing worth keeping.
    if (number != first || known != taken.end())
        taken[name] = TakenNumbers(first, number);
    return found;
}

// Turns one more position of a file name's base into a placeholder; the
// extension is cut so that base and extension stay within the name limit.
// Answers false when no further placeholder fits.
template <class Char>
bool addFilePlaceholder(Text<Char>& buffer, const Limits& limits) {
    const size_t dot = extensionStart(buffer);
    Text<Char> base = dot == Text<Char>::npos ? buffer : buffer.substr(0, dot);
    Text<Char> extension = dot == Text<Char>::npos ? Text<Char>() : buffer.substr(dot);
    if (limits.versionSuffix) {
        const size_t separator = extension.rfind(static_cast<Char>(';'));
        if (separator != Text<Char>::npos)
            extension.erase(separator);
        else if (dot == Text<Char>::npos) {
            const size_t baseSeparator = base.rfind(static_cast<Char>(';'));
            if (baseSeparator != Text<Char>::npos)
                base.erase(baseSeparator);
        }
    }
    if (extension.size() > static_cast<size_t>(limits.maxExtensionLength))
        extension.resize(limits.maxExtensionLength);
    const size_t placeholdersBefore = countPlaceholders(base);
    const int64_t room = std::min<int64_t>(limits.maxBaseLength,
                                           int64_t(limits.maxFileNameLength) - int64_t(extension.size()));
    const size_t baseLimit = room > 0 ? static_cast<size_t>(room) : 0;
    if (base.size() > baseLimit)
        base.resize(baseLimit);
    if (base.size() < baseLimit) {
        base += static_cast<Char>(kPlaceholder);
    } else {
        const size_t last = base.find_last_not_of(static_cast<Char>(kPlaceholder));
        if (last != Text<Char>::npos) {
            base[last] = static_cast<Char>(kPlaceholder);
        } else if (extension.size() > 1) {
            // Base and extension fill the name: the extension gives way.
            extension.pop_back();
            base += static_cast<Char>(kPlaceholder);
        }
    }
    if (countPlaceholders(base) <= placeholdersBefore)
        return false;
    buffer = base;
    if (!extension.empty())
        buffer += extension;
    else if (limits.dotWithoutExtension)
        buffer += static_cast<Char>('.');
    if (limits.versionSuffix)
        buffer += literal<Char>(";1");
    return true;
}

// The placeholder step of directory names and volume labels.
template <class Char>
bool addPlaceholder(Text<Char>& buffer, int32_t maxLength) {
    const size_t limit = maxLength > 0 ? static_cast<size_t>(maxLength) : 0;
    const size_t placeholdersBefore = countPlaceholders(buffer);
    if (buffer.size() < limit) {
        buffer += static_cast<Char>(kPlaceholder);
    } else {
        buffer.resize(limit);
        const size_t last = buffer.find_last_not_of(static_cast<Char>(kPlaceholder));
        if (last == Text<Char>::npos)
            return false;
        buffer[last] = static_cast<Char>(kPlaceholder);
    }
    return countPlaceholders(buffer) > placeholdersBefore;
}

// Base, "." and extension of a file name within the Level 1 limits
// (shortening ".jpeg" and ".mpeg" to their three-letter forms).
template <class Char>
Text<Char> shortenFileName(const Text<Char>& source, const Limits& limits) {
    const size_t dot = extensionStart(source);
    Text<Char> out = source.substr(0, std::min<size_t>(dot, limits.maxBaseLength));
    if (dot == Text<Char>::npos)
        return out + literal<Char>(".");
    Text<Char> extension = source.substr(dot);
    if (extension.size() <= static_cast<size_t>(limits.maxExtensionLength))
        return out + extension;
    Text<Char> lower;
    for (const Char c : extension)
        lower += (c >= 'A' && c <= 'Z') ? static_cast<Char>(c - 'A' + 'a') : c;
    if (lower == literal<Char>(".jpeg"))
        return out + literal<Char>(".jpg");
    if (lower == literal<Char>(".mpeg"))
        return out + literal<Char>(".mpg");
    return out + extension.substr(0, limits.maxExtensionLength);
}

// Maps every character except the version suffix and the dots that the kind
// keeps. The dots of a volume label go through the character map like any
// other character, so that d-character labels hold no ".".
template <class Char, class Map>
void mapCharacters(Text<Char>& buffer, int32_t kind, const Limits& limits, Map&& map) {
    // The last index is the name's, before the version suffix.
    int32_t lastIndex = static_cast<int32_t>(buffer.size()) - 1;
    if (kind == 0 && limits.versionSuffix) {
        const size_t separator = buffer.rfind(static_cast<Char>(';'));
        if (separator != Text<Char>::npos)
            lastIndex = static_cast<int32_t>(separator) - 1;
    }
    int32_t index = lastIndex;
    bool dotKept = kind != 0;
    for (; index >= 0; --index) {
        const Char c = buffer[index];
        if (c == '.') {
            if (!dotKept) {
                dotKept = true;
                continue;
            }
            if (kind == 1 && limits.dotsInDirectoryNames)
                continue;
        }
        buffer[index] = map(c, index, lastIndex);
    }
}

// An empty directory name or a file name with neither base nor extension is
// not a valid identifier: such a name is given the base "_".
template <class Char>
void giveEmptyNameABase(Text<Char>& raw, int32_t kind) {
    if (kind == 1 && raw.empty()) {
        raw = literal<Char>("_");
        return;
    }
    if (kind != 0)
        return;
    const bool noBase = raw.empty() || raw[0] == ';' || (raw[0] == '.' && (raw.size() == 1 || raw[1] == ';'));
    if (noBase)
        raw.insert(raw.begin(), static_cast<Char>('_'));
}

}  // namespace isoNameText
