#pragma once
#include <cstdint>

namespace vlmx::engine {

// Last-result codes the engine sets for its own failures. The message
// catalogue (-121 to 81) is the callers' vocabulary, so the engine either
// uses a catalogue code of the same meaning or one of its own codes outside
// that range, which the catalogue carries as well.
// An operation this version of the engine does not offer yet.
inline constexpr int32_t kResultNotSupported = -200;
// An argument the engine refuses (null, out of range, malformed).
inline constexpr int32_t kResultInvalidArgument = -201;
// No file format or object of that name.
inline constexpr int32_t kResultUnknownName = -202;
// A project file that is damaged or no project file of this engine.
inline constexpr int32_t kResultProjectFileDamaged = -210;
// A project file that could not be written.
inline constexpr int32_t kResultProjectFileNotWritten = -211;
// The builder could not lay the project out as an image.
inline constexpr int32_t kResultImageNotComposed = -220;
// An image file could not be written (or its target not prepared).
inline constexpr int32_t kResultImageNotWritten = -221;
// An image file that is damaged, truncated or of no format the engine reads.
inline constexpr int32_t kResultImageFileDamaged = -230;
// An image file (or the ".bin" its sheet names) that could not be opened.
inline constexpr int32_t kResultImageFileNotOpened = -231;
// The catalogue's "not enough space available": the target of an image file
// cannot hold it (free space, or the largest file its file system takes).
inline constexpr int32_t kResultNotEnoughSpace = -107;
// The catalogue's "Memory allocation failed".
inline constexpr int32_t kResultOutOfMemory = -120;

}  // namespace vlmx::engine
