/*
 * Writes an image as a non-interlaced 8-bit RGBA PNG through libmng's chunk writer: IHDR, one IDAT
 * compressed here with zlib, then IEND. Bytes reach the output through the write sink, which
 * records any stream error so it can be rethrown in place of libmng's generic failure.
 */
#include "peru/gui/format/mng/CPNGSaver.h"

#include <zlib.h>

#include <climits>
#include <vector>

#include "mngMemory.h"
#include "mngWriteSupport.h"
#include "peru/CError.h"
#include "peru/CInvalidArgError.h"
#include "rgbaRows.h"

namespace peru::gui::format::mng {

namespace {

// The exception captured by the sink during a write takes precedence over the message.
[[noreturn]] void fail(detail::CWriteSink& sink, const char* message) {
    if (sink.m_writeError) std::rethrow_exception(sink.m_writeError);
    throw CError(String(message));
}

}  // namespace

void CPNGSaver::save(IImage* image, IOutStream* stream) {
    if (!image) throw CInvalidArgError("CPNGSaver::save", "image");
    if (!stream) throw CInvalidArgError("CPNGSaver::save", "stream");
    const CSize size = image->getSize();
    // A PNG has at least one pixel; an empty image has no valid header.
    if (size.width <= 0 || size.height <= 0) throw CError("Could not write IHDR chunk for png file");
    // Each row is a filter byte plus four bytes per pixel, so 100 x 2 pixels give 2 x (1 + 400) =
    // 802 bytes. Anything above INT32_MAX is refused.
    const int64_t rawSize = int64_t(size.height) * (1 + int64_t(size.width) * 4);
    if (rawSize > INT32_MAX) throw CInvalidArgError("CPNGSaver::save", "image");

    detail::CWriteSink sink;
    sink.m_stream = stream;
    // The guard releases the handle if anything below throws; handle.cleanUp at the end does it on
    // success.
    detail::CHandleGuard handle(mng_initialize(nullptr, detail::allocateZeroed,
                                               detail::releaseBlock, nullptr));
    if (!handle.get()) throw CError("libmng did not init properly");
    mng_setcb_openstream(handle.get(), detail::answerTrue);
    mng_setcb_closestream(handle.get(), detail::answerTrue);
    mng_setcb_writedata(handle.get(), detail::writeToSink<detail::CWriteSink>);
    // writeToSink finds the sink through this user data.
    mng_set_userdata(handle.get(), &sink);

    if (mng_create(handle.get()) != MNG_NOERROR) fail(sink, "Could not create output png file");
    // The arguments are bit depth 8, colour type 6 (RGB with alpha), default compression and
    // filter method, and no interlace.
    if (mng_putchunk_ihdr(handle.get(), mng_uint32(size.width), mng_uint32(size.height), 8, 6, 0, 0,
                          0) != MNG_NOERROR)
        fail(sink, "Could not write IHDR chunk for png file");

    std::vector<uint8_t> raw;
    {
        // Pixels come as width x 4 bytes per row, top to bottom. The block scope frees this copy
        // before compression.
        const std::vector<uint8_t> rows =
            detail::rgbaRows(image, [] { throw CInvalidArgError("CPNGSaver::save", "image"); });
        const size_t rowBytes = size_t(size.width) * 4;
        raw.reserve(size_t(rawSize));
        for (int32_t y = 0; y < size.height; ++y) {
            raw.push_back(0);  // filter type: none
            raw.insert(raw.end(), rows.begin() + ptrdiff_t(size_t(y) * rowBytes),
                       rows.begin() + ptrdiff_t(size_t(y + 1) * rowBytes));
        }
    }
    // compressBound gives the worst case, and compress2 then lowers compressedSize to the bytes
    // actually produced at level 9.
    uLongf compressedSize = compressBound(uLong(raw.size()));
    std::vector<uint8_t> compressed(compressedSize);
    if (compress2(compressed.data(), &compressedSize, raw.data(), uLong(raw.size()), 9) != Z_OK)
        throw CError("Could not compress PNG data for IDAT chunk");

    if (mng_putchunk_idat(handle.get(), mng_uint32(compressedSize), compressed.data()) != MNG_NOERROR)
        fail(sink, "Could not write IDAT chunk for png file");
    if (mng_putchunk_iend(handle.get()) != MNG_NOERROR)
        fail(sink, "Could not write IEND chunk for png file");
    if (mng_write(handle.get()) != MNG_NOERROR) fail(sink, "Could not write output png file");
    handle.cleanUp();
}

}  // namespace peru::gui::format::mng
