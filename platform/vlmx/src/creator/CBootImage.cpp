/*
 * Parses a boot-image descriptor into a CBootImage. The prefix is checked and the rest is split at
 * ';' into exactly four fields. The first two fields are looked up by exact, case-sensitive name
 * in fixed tables, and the last two are read as plain decimals; any failed step gives null.
 */
#include "creator/CBootImage.h"

#include <new>
#include <optional>
#include <vector>

namespace vlmx::engine {
namespace {

constexpr const char* kPrefix = "bootimage.raw:";
constexpr int32_t kLargestValue = 0xFFFF;

struct Named {
    const char* name;
    int32_t value;
};

constexpr Named kPlatforms[] = {{"x86", 0}, {"ppc", 1}, {"mac", 2}, {"efi", 0xEF}};
constexpr Named kEmulations[] = {
    {"noemulation", 0}, {"120disk", 1}, {"144disk", 2}, {"288disk", 3}, {"harddisk", 4}};

template <size_t N>
std::optional<int32_t> valueOf(const Named (&table)[N], const std::string& name) {
    for (const Named& entry : table)
        if (name == entry.name)
            return entry.value;
    return std::nullopt;
}

// A plain decimal of at most kLargestValue.
std::optional<int32_t> numberOf(const std::string& text) {
    // At most five digits, then capped at kLargestValue: "1984" gives 1984, "65536" and "99999"
    // fail, and leading zeros as in "0007" pass. Signs, spaces and empty fields fail.
    if (text.empty() || text.size() > 5)
        return std::nullopt;
    int32_t value = 0;
    for (char digit : text) {
        if (digit < '0' || digit > '9')
            return std::nullopt;
        value = value * 10 + (digit - '0');
    }
    return value <= kLargestValue ? std::optional<int32_t>(value) : std::nullopt;
}

// Every ';' starts a new field, so empty text yields one empty field and a trailing ';' yields an
// extra one.
std::vector<std::string> fieldsOf(const std::string& text) {
    std::vector<std::string> fields(1);
    for (char c : text) {
        if (c == ';')
            fields.emplace_back();
        else
            fields.back() += c;
    }
    return fields;
}

}  // namespace

CBootImage* CBootImage::fromDescriptor(const std::string& descriptor) {
    // rfind at position 0 only tests whether the descriptor starts with the prefix.
    if (descriptor.rfind(kPrefix, 0) != 0)
        return nullptr;
    const std::vector<std::string> fields = fieldsOf(descriptor.substr(std::string(kPrefix).size()));
    if (fields.size() != 4)
        return nullptr;
    const auto platform = valueOf(kPlatforms, fields[0]);
    const auto emulation = valueOf(kEmulations, fields[1]);
    const auto sectors = numberOf(fields[2]);
    const auto segment = numberOf(fields[3]);
    if (!platform || !emulation || !sectors || !segment)
        return nullptr;
    return new (std::nothrow) CBootImage(*platform, *emulation, *sectors, *segment);
}

}  // namespace vlmx::engine
