// Reads an untrusted ".cue" sheet of a disc image through the engine's
// parser: the input is the sheet's bytes. A sheet that is taken must name
// a plain file beside it.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "formats/cueSheet.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto sheet = vlmx::engine::parseCueSheet(reinterpret_cast<const char*>(data), size);
    if (!sheet)
        return 0;
    const std::string& name = sheet->binName;
    if (name.empty() || name == "." || name == ".." || name.find_first_of(std::string("/\\\0", 3)) != std::string::npos)
        std::abort();
    if (sheet->sectorBytes != 2048 && sheet->sectorBytes != 2352)
        std::abort();
    return 0;
}
