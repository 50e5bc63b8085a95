#pragma once
// Builds the bytes of language files for tests, chunk by chunk, so that a
// test can put chunks in any order, leave texts absent, or damage a count.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace crv_lang::test {

using Bytes = std::string;

inline Bytes int32Bytes(int32_t value) {
    const auto bits = static_cast<uint32_t>(value);
    return Bytes{static_cast<char>(bits), static_cast<char>(bits >> 8), static_cast<char>(bits >> 16),
                 static_cast<char>(bits >> 24)};
}

inline Bytes int64Bytes(int64_t value) {
    const auto bits = static_cast<uint64_t>(value);
    return int32Bytes(static_cast<int32_t>(bits)) + int32Bytes(static_cast<int32_t>(bits >> 32));
}

// The count and the units exactly as given.
inline Bytes rawText(int32_t count, const std::u16string& units) {
    Bytes bytes = int32Bytes(count);
    for (char16_t unit : units) {
        bytes.push_back(static_cast<char>(unit & 0xFF));
        bytes.push_back(static_cast<char>(unit >> 8));
    }
    return bytes;
}

// A present text with its terminator, or an absent one (count 0).
inline Bytes text(const std::optional<std::u16string>& value) {
    if (!value) return int32Bytes(0);
    return rawText(static_cast<int32_t>(value->size() + 1), *value + u'\0');
}

inline Bytes chunk(const char (&identifier)[5], const Bytes& payload) {
    return Bytes(identifier, 4) + int64Bytes(static_cast<int64_t>(payload.size())) + payload;
}

inline Bytes languageChunk(const std::u16string& tag, const std::u16string& nativeLanguage = u"",
                           const std::u16string& nativeCountry = u"") {
    return chunk("lang", text(tag) + text(nativeLanguage) + text(nativeCountry));
}

struct Entry {
    std::optional<std::u16string> key;
    std::optional<std::u16string> text;
    std::optional<std::u16string> english;
    std::optional<std::u16string> fourth = std::u16string();
};

inline Bytes entryBytes(const Entry& entry) {
    return int32Bytes(7) + text(entry.key) + text(entry.text) + text(entry.english) + text(entry.fourth);
}

inline Bytes dataChunk(const std::vector<Entry>& entries) {
    Bytes payload = int32Bytes(static_cast<int32_t>(entries.size()));
    for (const Entry& entry : entries) payload += entryBytes(entry);
    return chunk("data", payload);
}

// An "STMP" container as the tools write it: identifier, language, data.
inline Bytes stringTable(const std::vector<Entry>& entries, const std::u16string& tag = u"de-DE") {
    return chunk("STMP", chunk("RSID", text(u"strings")) + languageChunk(tag) + dataChunk(entries));
}

inline Bytes extraData(const std::vector<std::pair<std::optional<std::u16string>, std::optional<std::u16string>>>& pairs) {
    Bytes payload = int32Bytes(static_cast<int32_t>(pairs.size()));
    for (const auto& [key, value] : pairs) payload += text(key) + text(value);
    return chunk("xdid", payload);
}

// The file header (type and the length of the chunk area) before the chunks.
inline Bytes languageFile(const Bytes& chunks, const char (&type)[9] = "URESFILE") {
    return Bytes(type, 8) + int64Bytes(static_cast<int64_t>(chunks.size())) + chunks;
}

// A complete file of one language with a header and one table.
inline Bytes simpleLanguageFile(const std::u16string& tag, const std::vector<Entry>& entries) {
    return languageFile(languageChunk(tag, u"native", u"country") + chunk("apid", text(u"Olvera") + text(u"23")) +
                        stringTable(entries, tag));
}

} // namespace crv_lang::test
