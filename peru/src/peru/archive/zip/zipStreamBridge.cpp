/*
 * Implements minizip's file-function table over an ISeekableOutStream, for writing only.
 * attachWriting fills the table with callbacks whose opaque pointer is the bridge itself. Each
 * callback makes its stream call inside guarded. guarded turns an exception into minizip's failure
 * value and keeps the first one. The caller raises it with rethrow after the minizip call returns.
 */
#include "zipStreamBridge.h"

#include <climits>

namespace peru::archive::zip {

namespace {

ZipStreamBridge* bridgeOf(voidpf opaque) { return static_cast<ZipStreamBridge*>(opaque); }

// Only the first exception is kept: a later failure in another callback does not replace the one
// the caller will see.
template <class Call, class Result>
Result guarded(ZipStreamBridge* bridge, Result failure, Call call) {
    try {
        return call();
    } catch (...) {
        if (!bridge->error) bridge->error = std::current_exception();
        return failure;
    }
}

// The bridge doubles as minizip's stream handle, so the other callbacks ignore their handle
// argument; with no stream attached, open fails with null.
voidpf ZCALLBACK openStream(voidpf opaque, const void*, int) {
    return bridgeOf(opaque)->out ? opaque : nullptr;
}

uLong ZCALLBACK writeStream(voidpf opaque, voidpf, const void* buffer, uLong size) {
    ZipStreamBridge* bridge = bridgeOf(opaque);
    // The stream's write takes an int32_t length, so a larger request reports zero bytes written
    // instead of truncating the length.
    if (size > INT32_MAX) return 0;
    return guarded(bridge, uLong(0), [&] {
        bridge->out->write(buffer, int32_t(size));
        return size;
    });
}

ZPOS64_T ZCALLBACK tellStream(voidpf opaque, voidpf) {
    ZipStreamBridge* bridge = bridgeOf(opaque);
    return guarded(bridge, ZPOS64_T(-1), [&] { return ZPOS64_T(bridge->out->getPosition()); });
}

long ZCALLBACK seekStream(voidpf opaque, voidpf, ZPOS64_T offset, int origin) {
    ZipStreamBridge* bridge = bridgeOf(opaque);
    return guarded(bridge, -1L, [&] {
        // minizip passes the offset unsigned; the cast gives back negative offsets relative to the
        // current position or the end.
        const int64_t signedOffset = static_cast<int64_t>(offset);
        switch (origin) {
        case ZLIB_FILEFUNC_SEEK_SET: bridge->out->seekFromBegin(signedOffset); return 0L;
        case ZLIB_FILEFUNC_SEEK_CUR: bridge->out->seekRelative(signedOffset); return 0L;
        case ZLIB_FILEFUNC_SEEK_END: bridge->out->seekFromEnd(signedOffset); return 0L;
        default: return -1L;
        }
    });
}

int ZCALLBACK closeStream(voidpf opaque, voidpf) {
    ZipStreamBridge* bridge = bridgeOf(opaque);
    return guarded(bridge, -1, [&] {
        // A stream that is already closed is not closed again, so minizip's close still succeeds
        // after that.
        if (!bridge->out->isClosed()) bridge->out->close();
        return 0;
    });
}

// Reports 1 for as long as an exception is kept, so minizip's error check sees the failure until
// rethrow clears it.
int ZCALLBACK errorOfStream(voidpf opaque, voidpf) { return bridgeOf(opaque)->error ? 1 : 0; }

} // namespace

void ZipStreamBridge::attachWriting(ISeekableOutStream* stream) {
    out = stream;
    // Clears an error left from an earlier attachment, so it is not raised for the new stream.
    error = nullptr;
    functions.zopen64_file = openStream;
    functions.zread_file = nullptr;
    functions.zwrite_file = writeStream;
    functions.ztell64_file = tellStream;
    functions.zseek64_file = seekStream;
    functions.zclose_file = closeStream;
    functions.zerror_file = errorOfStream;
    functions.opaque = this;
}

// The kept pointer is cleared before rethrowing, so a second call raises nothing and the bridge
// can be attached again.
void ZipStreamBridge::rethrow() {
    if (!error) return;
    std::exception_ptr kept = error;
    error = nullptr;
    std::rethrow_exception(kept);
}

} // namespace peru::archive::zip
