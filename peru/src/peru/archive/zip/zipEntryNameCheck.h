#pragma once
// Entries that an extraction could write outside its target folder.
#include <cstdint>
#include <string>

namespace peru::archive::zip {

// Absolute paths, drive letters, ".." segments (with either separator) and
// names with a NUL.
bool isUnsafeEntryName(const std::string& name);
// A symbolic link stored by a Unix zip tool.
bool isLinkEntry(uint64_t versionMadeBy, uint64_t externalAttributes);

} // namespace peru::archive::zip
