/*
 * Writes an image as a JNG stream through libmng, as a header chunk with the image size, the alpha
 * channel as one JPEG, the colour channels as another, and an end chunk. save wraps the output
 * stream in a CUserData and gives libmng its open, close and write callbacks. It then creates the
 * stream, adds the chunks in that order, writes and cleans up. Every libmng return code goes
 * through check, which rethrows a write error held in the user data before it reports the failed
 * step.
 */
#include "peru/gui/format/mng/CJNGSaver.h"

#include "libmngInclude.h"

#include <string>
#include <vector>

#include "jpegPlane.h"
#include "mngMemory.h"
#include "mngWriteSupport.h"
#include "peru/CInvalidArgError.h"
#include "peru/CMemoryIOStream.h"
#include "peru/createObject.h"
#include "peru/gui/format/mng/CMNGError.h"
#include "rgbaRows.h"

namespace peru::gui::format::mng {

namespace {

// The step numbers the error texts name, one per checked libmng call.
enum Step : int {
    STEP_OPEN_CALLBACK = 183,
    STEP_CLOSE_CALLBACK = 184,
    STEP_WRITE_CALLBACK = 185,
    STEP_CREATE = 186,
    STEP_JHDR = 200,
    STEP_JDAA = 171,
    STEP_JDAT = 129,
    STEP_IEND = 208,
    STEP_WRITE = 209,
    STEP_CLEANUP = 210,
};

void check(mng_retcode result, Step step, CJNGSaver::CUserData& userData) {
    if (result == MNG_NOERROR) return;
    if (userData.m_writeError) std::rethrow_exception(userData.m_writeError);
    throw CMNGError(int32_t(result),
                    String("CJNGSaver error in line %d").replace("%d", std::to_string(step).c_str()));
}

// One channel set of the image as a JPEG stream: 1 takes alpha, 3 takes
// red, green and blue.
P<CMemoryIOStream> compressChannels(IImage* image, int components, int quality) {
    // rgbaRows yields four bytes per pixel; the lambda runs when scanlines cannot be fetched.
    const std::vector<uint8_t> rows = detail::rgbaRows(
        image, [] { throw CMNGError(0, "could not fetch scanlines from peruimage"); });
    const size_t pixels = rows.size() / 4;
    std::vector<uint8_t> samples(pixels * size_t(components));
    // Alpha is byte 3 of each pixel and colour is bytes 0 to 2; a 2 by 2 image gives 16 row bytes,
    // 4 pixels and 4 or 12 samples.
    for (size_t i = 0; i < pixels; ++i) {
        if (components == 1)
            samples[i] = rows[i * 4 + 3];
        else
            for (int c = 0; c < 3; ++c) samples[i * 3 + size_t(c)] = rows[i * 4 + size_t(c)];
    }
    P<CMemoryIOStream> output = createObject<CMemoryIOStream>(__FILE__, __LINE__);
    const CSize size = image->getSize();
    std::string errorText;
    // errorText carries the compressor's own message into the exception.
    if (!detail::compressPlane(samples.data(), size.width, size.height, components, quality,
                               output.get(), errorText))
        throw CMNGError(0, String("JPEG compression failed: ") + errorText.c_str());
    return output;
}

// Points into the stream's memory block; save keeps both streams referenced until it returns.
mng_ptr bytesOf(CMemoryIOStream* stream) { return stream->getMemoryBlock()->getData(); }

mng_uint32 sizeOf(CMemoryIOStream* stream) { return mng_uint32(stream->getMemoryBlock()->getSize()); }

}  // namespace

void CJNGSaver::save(IImage* image, IOutStream* stream) {
    if (!image) throw CInvalidArgError("CJNGSaver::save", "image");
    if (!stream) throw CInvalidArgError("CJNGSaver::save", "stream");
    P<CUserData> userData = createObject<CUserData>(__FILE__, __LINE__, stream);
    detail::CHandleGuard handle(mng_initialize(userData.get(), detail::allocateZeroed,
                                               detail::releaseBlock, nullptr));
    if (!handle.get()) throw CMNGError(0, "call to mng_initialize failed");
    mng_handle h = handle.get();
    check(mng_setcb_openstream(h, detail::answerTrue), STEP_OPEN_CALLBACK, *userData);
    check(mng_setcb_closestream(h, detail::answerTrue), STEP_CLOSE_CALLBACK, *userData);
    check(mng_setcb_writedata(h, detail::writeToSink<CUserData>), STEP_WRITE_CALLBACK, *userData);
    check(mng_create(h), STEP_CREATE, *userData);
    const CSize size = image->getSize();
    // Negative sizes are clamped to 0 before the conversion to unsigned.
    check(mng_putchunk_jhdr(h, mng_uint32(size.width < 0 ? 0 : size.width),
                            mng_uint32(size.height < 0 ? 0 : size.height), 14, 8, 8, 0, 8, 8, 0, 0),
          STEP_JHDR, *userData);
    // The alpha plane always uses quality 90; only the colour plane uses m_quality.
    P<CMemoryIOStream> alpha = compressChannels(image, 1, 90);
    check(mng_putchunk_jdaa(h, sizeOf(alpha.get()), bytesOf(alpha.get())), STEP_JDAA, *userData);
    P<CMemoryIOStream> colour = compressChannels(image, 3, m_quality);
    check(mng_putchunk_jdat(h, sizeOf(colour.get()), bytesOf(colour.get())), STEP_JDAT, *userData);
    check(mng_putchunk_iend(h), STEP_IEND, *userData);
    check(mng_write(h), STEP_WRITE, *userData);
    // cleanUp's return code is checked like the others, so a failure while finishing also throws.
    check(handle.cleanUp(), STEP_CLEANUP, *userData);
}

}  // namespace peru::gui::format::mng
