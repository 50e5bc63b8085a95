#pragma once
// A place in a string: the index of a character and the byte offset of its
// first byte, passed together so no operation decodes from the start to find
// one from the other.

#include <cstdint>

namespace peru {

struct StringPos {
    int32_t charIndex = 0;
    int32_t byteOffset = 0;

    constexpr StringPos() = default;
    constexpr StringPos(int32_t index, int32_t offset) : charIndex(index), byteOffset(offset) {}

    static const StringPos BEGIN;
    static const StringPos END;        // read as the end of the string concerned
    static const StringPos NOT_FOUND;  // the result of every search that finds nothing

    constexpr bool isEnd() const { return charIndex == -1; }
    friend constexpr bool operator==(const StringPos&, const StringPos&) = default;
};

inline constexpr StringPos StringPos::BEGIN{0, 0};
inline constexpr StringPos StringPos::END{-1, -1};
inline constexpr StringPos StringPos::NOT_FOUND{-1, -1};

} // namespace peru
