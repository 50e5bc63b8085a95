#pragma once
// One entry of a language file's string table: a dotted key (or "id:" and a
// toolkit text), its text in the file's language, its English text and a
// fourth text nothing uses. A text of the file may be absent, which is not
// the same as empty.

#include <cstdint>
#include <optional>
#include <string>

namespace crv_lang {

using ResourceText = std::optional<std::u16string>;

struct CStringEntry {
    int32_t hash = 0;
    ResourceText key;
    ResourceText text;
    ResourceText englishText;
    ResourceText fourthText;
    uint32_t reserved = 0;
    // The next entry of the same bucket: an index into the table, -1 for none.
    int32_t next = -1;
};

// The hash of a key: h = h xor ((h << 5) + (h >> 2) + unit) over its UTF-16
// units in 32-bit arithmetic, the right shift keeping the sign. An empty key
// hashes to 0.
int32_t hashStringKey(const std::u16string& key);

} // namespace crv_lang
