#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace vlmx::engine {

// What the engine reads of a cue sheet: one data track in one binary file
// beside the sheet.
struct CueSheet {
    // A plain file name in the sheet's folder: never empty, ".", "..", nor
    // holding "/", "\", NUL or another control character.
    std::string binName;
    // 2048 (MODE1/2048) or 2352 (MODE1/2352, raw sectors).
    int32_t sectorBytes = 0;
};

// The largest cue sheet the engine reads.
inline constexpr size_t kMaxCueSheetBytes = 64 * 1024;

// The sheet of text, or nothing for any text outside the form the engine
// reads: one `FILE "name" BINARY`, then one `TRACK 01 MODE1/2048` or
// `TRACK 01 MODE1/2352` with `INDEX 01 00:00:00`; REM, CATALOG, TITLE,
// PERFORMER, SONGWRITER and FLAGS lines are passed over. Keywords are read
// in any case; lines end with LF, CR LF or CR.
std::optional<CueSheet> parseCueSheet(const char* text, size_t size);

}  // namespace vlmx::engine
