#include "zipStreamBridge.h"

#include <climits>

namespace peru::archive::zip {

namespace {

ZipStreamBridge* bridgeOf(voidpf opaque) { return static_cast<ZipStreamBridge*>(opaque); }

IStreamBase* streamOf(ZipStreamBridge* bridge) {
    if (bridge->in) return bridge->in;
    return bridge->out;
}

template <class Call, class Result>
Result guarded(ZipStreamBridge* bridge, Result failure, Call call) {
    try {
        return call();
    } catch (...) {
        if (!bridge->error) bridge->error = std::current_exception();
        return failure;
    }
}

voidpf ZCALLBACK openStream(voidpf opaque, const void*, int) {
    ZipStreamBridge* bridge = bridgeOf(opaque);
    return streamOf(bridge) ? opaque : nullptr;
}

uLong ZCALLBACK readStream(voidpf opaque, voidpf, void* buffer, uLong size) {
    ZipStreamBridge* bridge = bridgeOf(opaque);
    return guarded(bridge, uLong(0), [&] {
        // minizip treats a short read as the end of the data, so fill as much as there is.
        const int32_t count = bridge->in->readSome(buffer, int32_t(size > INT32_MAX ? INT32_MAX : size));
        return uLong(count < 0 ? 0 : count);
    });
}

uLong ZCALLBACK writeStream(voidpf opaque, voidpf, const void* buffer, uLong size) {
    ZipStreamBridge* bridge = bridgeOf(opaque);
    if (size > INT32_MAX) return 0;
    return guarded(bridge, uLong(0), [&] {
        bridge->out->write(buffer, int32_t(size));
        return size;
    });
}

ZPOS64_T ZCALLBACK tellStream(voidpf opaque, voidpf) {
    ZipStreamBridge* bridge = bridgeOf(opaque);
    return guarded(bridge, ZPOS64_T(-1), [&] { return ZPOS64_T(streamOf(bridge)->getPosition()); });
}

template <class Stream>
long seekIn(Stream* stream, int64_t offset, int origin) {
    switch (origin) {
    case ZLIB_FILEFUNC_SEEK_SET: stream->seekFromBegin(offset); return 0;
    case ZLIB_FILEFUNC_SEEK_CUR: stream->seekRelative(offset); return 0;
    case ZLIB_FILEFUNC_SEEK_END: stream->seekFromEnd(offset); return 0;
    default: return -1;
    }
}

long ZCALLBACK seekStream(voidpf opaque, voidpf, ZPOS64_T offset, int origin) {
    ZipStreamBridge* bridge = bridgeOf(opaque);
    return guarded(bridge, -1L, [&] {
        const int64_t signedOffset = static_cast<int64_t>(offset);
        return bridge->in ? seekIn(bridge->in, signedOffset, origin) : seekIn(bridge->out, signedOffset, origin);
    });
}

int ZCALLBACK closeStream(voidpf opaque, voidpf) {
    ZipStreamBridge* bridge = bridgeOf(opaque);
    return guarded(bridge, -1, [&] {
        IStreamBase* stream = streamOf(bridge);
        if (!stream->isClosed()) stream->close();
        return 0;
    });
}

int ZCALLBACK errorOfStream(voidpf opaque, voidpf) { return bridgeOf(opaque)->error ? 1 : 0; }

void fill(ZipStreamBridge& bridge) {
    bridge.functions.zopen64_file = openStream;
    bridge.functions.zread_file = bridge.in ? readStream : nullptr;
    bridge.functions.zwrite_file = bridge.out ? writeStream : nullptr;
    bridge.functions.ztell64_file = tellStream;
    bridge.functions.zseek64_file = seekStream;
    bridge.functions.zclose_file = closeStream;
    bridge.functions.zerror_file = errorOfStream;
    bridge.functions.opaque = &bridge;
}

} // namespace

void ZipStreamBridge::attachReading(ISeekableInStream* stream) {
    in = stream;
    out = nullptr;
    error = nullptr;
    fill(*this);
}

void ZipStreamBridge::attachWriting(ISeekableOutStream* stream) {
    in = nullptr;
    out = stream;
    error = nullptr;
    fill(*this);
}

void ZipStreamBridge::rethrow() {
    if (!error) return;
    std::exception_ptr kept = error;
    error = nullptr;
    std::rethrow_exception(kept);
}

} // namespace peru::archive::zip
