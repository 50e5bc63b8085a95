#include "CCatalog.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include <wx/translation.h>

namespace wxutil {

namespace {

constexpr uint32_t MO_MAGIC = 0x950412de;
constexpr uint32_t HEADER_SIZE = 28;
constexpr uint32_t DESCRIPTOR_SIZE = 8;

// The empty original holds the catalog's header: the texts are UTF-8 and
// plural forms are those of English.
const char* const CATALOG_HEADER =
    "Content-Type: text/plain; charset=UTF-8\n"
    "Plural-Forms: nplurals=2; plural=(n != 1);\n";

void putUInt32(std::string& bytes, size_t offset, uint32_t value) {
    for (int i = 0; i < 4; ++i) bytes[offset + i] = static_cast<char>(value >> (8 * i));
}

} // namespace

// Layout: header, table of originals, table of translations (length and
// offset of each text, sorted by original), then the texts with their
// terminating zeros. No hash table.
std::string CCatalog::createData(Entries entries) {
    entries.emplace_back(std::string(), CATALOG_HEADER);
    std::sort(entries.begin(), entries.end());
    entries.erase(std::unique(entries.begin(), entries.end(),
                              [](const auto& left, const auto& right) { return left.first == right.first; }),
                  entries.end());
    const auto count = static_cast<uint32_t>(entries.size());
    const uint32_t originals = HEADER_SIZE;
    const uint32_t translations = originals + count * DESCRIPTOR_SIZE;
    std::string bytes(translations + count * DESCRIPTOR_SIZE, '\0');
    putUInt32(bytes, 0, MO_MAGIC);
    putUInt32(bytes, 8, count);
    putUInt32(bytes, 12, originals);
    putUInt32(bytes, 16, translations);
    putUInt32(bytes, 24, static_cast<uint32_t>(bytes.size()));
    const auto appendText = [&bytes](size_t descriptor, const std::string& text) {
        putUInt32(bytes, descriptor, static_cast<uint32_t>(text.size()));
        putUInt32(bytes, descriptor + 4, static_cast<uint32_t>(bytes.size()));
        bytes += text;
        bytes.push_back('\0');
    };
    for (uint32_t i = 0; i < count; ++i) appendText(originals + i * DESCRIPTOR_SIZE, entries[i].first);
    for (uint32_t i = 0; i < count; ++i) appendText(translations + i * DESCRIPTOR_SIZE, entries[i].second);
    return bytes;
}

wxMsgCatalog* CCatalog::create(const Entries& entries, const wxString& domain) {
    const std::string bytes = createData(entries);
    char* data = static_cast<char*>(std::malloc(bytes.size()));
    std::memcpy(data, bytes.data(), bytes.size());
    return wxMsgCatalog::CreateFromData(wxScopedCharBuffer::CreateOwned(data, bytes.size()), domain);
}

} // namespace wxutil
