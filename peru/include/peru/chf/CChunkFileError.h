#pragma once
// The one error of the chunk library: a standard exception without message,
// thrown for every failure of its streams and for damaged chunk files.

#include <exception>

namespace chf {

class CChunkFileError : public std::exception {};

[[noreturn]] inline void fail() {
    throw CChunkFileError();
}

} // namespace chf
