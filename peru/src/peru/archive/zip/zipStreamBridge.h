#pragma once
// Lets minizip write framework streams. minizip is C code, so no exception
// may cross it: the callbacks keep the first stream error and report
// failure, and the caller raises that error after the minizip call.
#include <exception>

#include <ioapi.h>

#include "peru/ISeekableOutStream.h"

namespace peru::archive::zip {

struct ZipStreamBridge {
    zlib_filefunc64_def functions{};
    ISeekableOutStream* out = nullptr;
    std::exception_ptr error;

    void attachWriting(ISeekableOutStream* stream);
    // Raises the stream error kept since the last call, if any.
    void rethrow();
};

} // namespace peru::archive::zip
