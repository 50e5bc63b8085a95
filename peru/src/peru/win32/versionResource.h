#pragma once
// Reading the version resource of a Windows executable or library (a PE
// image) without Windows: the resource is found in the image's resource
// section and queried by sub-block path as the version API does. Every
// offset and length of the image is checked, since the file is outside input.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace peru::win32 {

// Fills the buffer with exactly size bytes from the offset; false when the
// source holds fewer.
using ReadBytesAt = std::function<bool(uint64_t offset, size_t size, std::string &buffer)>;

// The bytes of the first version resource (RT_VERSION) of a PE image;
// nullopt when the source is no PE image or has none.
std::optional<std::string> findVersionResource(const ReadBytesAt &read);

// The value bytes of a sub-block of a version resource: "\" is the fixed file
// information, "\VarFileInfo\Translation" the translation table,
// "\StringFileInfo\040904b0\CompanyName" a UTF-16 text. Keys compare without
// regard to ASCII case; nullopt when a block is missing or damaged.
std::optional<std::string> queryVersionValue(const std::string &resource, const std::u16string &subBlock);

} // namespace peru::win32
