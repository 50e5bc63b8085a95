// Feeds arbitrary bytes to the registry hive parser. A hive it accepts must be
// written back as text that parses again to the same text: anything else would
// lose settings on the next write.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "HiveParser.h"
#include "HiveWriter.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::string error;
    const std::unique_ptr<KeyNode> root = HiveParser::parse(text, error);
    if (!root) return 0;
    const std::string written = HiveWriter::write(*root);
    const std::unique_ptr<KeyNode> again = HiveParser::parse(written, error);
    if (!again || HiveWriter::write(*again) != written) __builtin_trap();
    return 0;
}
