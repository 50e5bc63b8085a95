/*
 * Plays one file's bytes through a libmng display handle against a virtual clock. The constructor
 * sets the callbacks, pushes all of the data at once and runs the first display pass. libmng draws
 * into an RGBA canvas that the header callback creates, fetching rows through canvasLine. Time
 * moves only when m_now is set to the target from setTimer, so the pending wait is m_target minus
 * m_now. libmng calls run under this context's memory budget scope, and cleanUp releases the
 * handle.
 */
#include "peru/gui/format/mng/CMNGAnimationContext.h"

#include "libmngInclude.h"

#include <new>

#include "mngMemory.h"
#include "peru/createObject.h"
#include "peru/gui/CRGBAImage.h"
#include "peru/gui/format/mng/CMNGError.h"
#include "peru/stringConv.h"

namespace peru::gui::format::mng {

namespace detail {

// libmng's callbacks: plain C entry points that never let an exception out.
struct CContextCallbacks {
    static CMNGAnimationContext* of(mng_handle handle) {
        return static_cast<CMNGAnimationContext*>(mng_get_userdata(handle));
    }

    // The request to release pushed data is ignored, so the bytes stay owned by m_data, which must
    // outlive the handle.
    static void MNG_DECL releaseData(mng_ptr, mng_ptr, mng_size_t) {}

    static mng_bool MNG_DECL trace(mng_handle, mng_int32, mng_int32, mng_pchar) { return MNG_TRUE; }

    static mng_bool MNG_DECL error(mng_handle handle, mng_int32, mng_int8, mng_chunkid, mng_uint32,
                                   mng_int32, mng_int32, mng_pchar text) {
        try {
            of(handle)->m_lastError = stringFromCP(text ? text : "");
        } catch (...) {
        }
        return MNG_TRUE;
    }

    static mng_bool MNG_DECL processHeader(mng_handle handle, mng_uint32 width, mng_uint32 height) {
        CMNGAnimationContext* context = of(handle);
        try {
            // Zero sizes, sizes past int32_t and more than MAX_PIXELS pixels are refused before
            // the canvas is allocated.
            if (width == 0 || height == 0 || width > 0x7FFFFFFF || height > 0x7FFFFFFF ||
                int64_t(width) * int64_t(height) > CMNGAnimationContext::MAX_PIXELS) {
                context->m_lastError = "The image size is not supported.";
                return MNG_FALSE;
            }
            const CRGBAPixelFormat rgba(32, 8, 0, 8, 8, 8, 16, 8, 24);
            P<CRGBAImage> canvas = createObject<CRGBAImage>(
                __FILE__, __LINE__, CSize(int32_t(width), int32_t(height)), rgba, 0);
            // libmng composes layers over what the canvas holds: start clear.
            canvas->fill(0, 0.0);
            // This is a scratch row of the same width, four bytes per pixel, for rows that fall
            // outside the canvas.
            context->m_spareRow.assign(size_t(width) * 4, 0);
            context->m_width = int32_t(width);
            context->m_height = int32_t(height);
            // The canvas is stored only after every step that could throw has succeeded.
            context->m_canvas = canvas;
            return MNG_TRUE;
        } catch (...) {
            context->m_lastError = "Out of memory.";
            return MNG_FALSE;
        }
    }

    static mng_ptr MNG_DECL canvasLine(mng_handle handle, mng_uint32 row) {
        CMNGAnimationContext* context = of(handle);
        IRGBAImage* canvas = context->m_canvas.get();
        // Rows outside the canvas, or requested while there is no canvas (such as after
        // takeImage), go to the spare row. Before any header the spare row is empty and null is
        // returned.
        if (!canvas || row >= mng_uint32(canvas->getSize().height))
            return context->m_spareRow.empty() ? nullptr : context->m_spareRow.data();
        // Rows are stride bytes apart; with a stride of 400, row 3 starts 1200 bytes in.
        return static_cast<uint8_t*>(canvas->getPixels()) + int64_t(row) * canvas->getStride();
    }

    static mng_bool MNG_DECL refresh(mng_handle, mng_uint32, mng_uint32, mng_uint32, mng_uint32) {
        return MNG_TRUE;
    }

    // libmng's clock is m_now, which moves only when the constructor or advance sets it.
    static mng_uint32 MNG_DECL tickCount(mng_handle handle) { return mng_uint32(of(handle)->m_now); }

    static mng_bool MNG_DECL setTimer(mng_handle handle, mng_uint32 delay) {
        CMNGAnimationContext* context = of(handle);
        // A delay of 40 at m_now 1000 sets m_target to 1040. Clearing the repeat count lets
        // processEnd start counting again.
        context->m_target = context->m_now + delay;
        context->m_repeatsWithoutFrame = 0;
        return MNG_TRUE;
    }

    // A TERM chunk may restart the file for ever; libmng calls here each time.
    static mng_bool MNG_DECL processEnd(mng_handle handle, mng_uint32, mng_uint32) {
        CMNGAnimationContext* context = of(handle);
        // Up to MAX_REPEATS_WITHOUT_FRAME ends with no setTimer between them are allowed.
        if (++context->m_repeatsWithoutFrame <= CMNGAnimationContext::MAX_REPEATS_WITHOUT_FRAME)
            return MNG_TRUE;
        try {
            context->m_lastError = "The animation repeats without showing a frame.";
        } catch (...) {
        }
        return MNG_FALSE;
    }

    static mng_bool MNG_DECL openStream(mng_handle) { return MNG_TRUE; }
    static mng_bool MNG_DECL closeStream(mng_handle) { return MNG_TRUE; }

    // Every byte arrives through mng_read_pushdata, so a pull request gets nothing.
    static mng_bool MNG_DECL readData(mng_handle, mng_ptr, mng_uint32, mng_uint32p read) {
        *read = 0;
        return MNG_FALSE;
    }
};

}  // namespace detail

namespace {

using Callbacks = detail::CContextCallbacks;

}  // namespace

// Throws std::bad_alloc when libmng cannot start, and CMNGError for empty data or for a read or
// display error. m_budget is held on the heap, so the address handed to each scope stays fixed.
CMNGAnimationContext::CMNGAnimationContext(IMemoryBlock* data)
    : m_data(data), m_budget(std::make_unique<detail::CMemoryBudget>()) {
    m_budget->limit = MAX_LIBRARY_MEMORY;
    detail::CBudgetScope scope(m_budget.get());
    m_handle = mng_initialize(this, detail::allocateZeroed, detail::releaseBlock, Callbacks::trace);
    if (!m_handle) throw std::bad_alloc();
    try {
        mng_handle handle = static_cast<mng_handle>(m_handle);
        mng_setcb_releasedata(handle, Callbacks::releaseData);
        mng_setcb_errorproc(handle, Callbacks::error);
        mng_setcb_processheader(handle, Callbacks::processHeader);
        mng_setcb_getcanvasline(handle, Callbacks::canvasLine);
        mng_setcb_refresh(handle, Callbacks::refresh);
        mng_setcb_gettickcount(handle, Callbacks::tickCount);
        mng_setcb_settimer(handle, Callbacks::setTimer);
        mng_setcb_processmend(handle, Callbacks::processEnd);
        mng_setcb_openstream(handle, Callbacks::openStream);
        mng_setcb_closestream(handle, Callbacks::closeStream);
        mng_setcb_readdata(handle, Callbacks::readData);
        mng_set_canvasstyle(handle, MNG_CANVAS_RGBA8);
        // A damaged critical chunk is an error, not a warning to read past.
        mng_set_crcmode(handle, detail::CRC_MODE);
        // The display needs no copy of every chunk.
        mng_set_storechunks(handle, MNG_FALSE);
        // Null or empty data fails as an unexpected end of file, carrying whatever text the error
        // callback left.
        if (!data || data->getSize() <= 0) throwError(MNG_UNEXPECTEDEOF);
        mng_retcode result = mng_read_pushdata(handle, data->getData(), mng_size_t(data->getSize()),
                                               MNG_TRUE);
        if (result != MNG_NOERROR) throwError(result);
        result = mng_readdisplay(handle);
        // While libmng asks for a wait of exactly one tick, the clock is stepped and the display
        // resumed, at most 50 times. Such waits are passed through at once, and any longer wait is
        // left for advance.
        for (int i = 0; i < 50 && result == MNG_NEEDTIMERWAIT && m_target - m_now == 1; ++i) {
            m_now = m_target;
            result = mng_display_resume(handle);
        }
        if (result != MNG_NOERROR && result != MNG_NEEDTIMERWAIT) throwError(result);
        m_finished = result != MNG_NEEDTIMERWAIT;
    } catch (...) {
        // A constructor that throws gets no destructor call, so the handle is released here.
        cleanUp();
        throw;
    }
}

CMNGAnimationContext::~CMNGAnimationContext() { cleanUp(); }

// A second call does nothing because m_handle is cleared. The display is frozen before cleanup,
// and frees run under the same budget as the allocations.
void CMNGAnimationContext::cleanUp() {
    if (!m_handle) return;
    detail::CBudgetScope scope(m_budget.get());
    mng_handle handle = static_cast<mng_handle>(m_handle);
    mng_display_freeze(handle);
    mng_cleanup(&handle);
    m_handle = nullptr;
}

void CMNGAnimationContext::throwError(int32_t code) { throw CMNGError(code, m_lastError); }

// Returns false only once the display has ended. Otherwise it jumps the clock to the target and
// resumes. It returns true after the last frame, marking the display finished, or when a real wait
// is pending. One-tick waits are passed through, up to ten in a row, and any libmng error ends the
// display and throws.
bool CMNGAnimationContext::advance() {
    if (m_finished) return false;
    detail::CBudgetScope scope(m_budget.get());
    for (int i = 0; i < 10; ++i) {
        m_now = m_target;
        const mng_retcode result = mng_display_resume(static_cast<mng_handle>(m_handle));
        if (result == MNG_NOERROR) {
            m_finished = true;
            return true;
        }
        if (result != MNG_NEEDTIMERWAIT) {
            // The display cannot go on after an error.
            m_finished = true;
            throwError(result);
        }
        // With a difference of 40, the caller waits 40 ticks before the next advance; a difference
        // of 1 loops again.
        if (m_target - m_now != 1) return true;
    }
    return true;
}

// Moves the canvas out; after this, canvasLine sends rows to the spare row.
P<IRGBAImage> CMNGAnimationContext::takeImage() {
    P<IRGBAImage> image = m_canvas;
    m_canvas = nullptr;
    return image;
}

}  // namespace peru::gui::format::mng
