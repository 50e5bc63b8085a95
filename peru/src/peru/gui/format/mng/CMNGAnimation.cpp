/*
 * Loads an MNG, PNG or JNG file for playback in two stages. load lets libmng read only until its
 * header callback reports the size, and keeps every byte libmng pulled in m_data. It then appends
 * the rest of the stream and caps the LOOP counts in that copy. Contexts built later by
 * obtainContext decode from m_data, and the stream is not kept past load. A file whose display
 * ends on the first pass (a still image) gets one context shared by every state, while an
 * animation gives each state a context of its own.
 */
#include "peru/gui/format/mng/CMNGAnimation.h"

#include "libmngInclude.h"

#include <algorithm>
#include <climits>

#include "mngLoopLimit.h"
#include "mngMemory.h"
#include "peru/CException.h"
#include "peru/CMemoryBlock.h"
#include "peru/createObject.h"
#include "peru/gui/format/mng/CMNGAnimationState.h"
#include "peru/gui/format/mng/CMNGError.h"
#include "peru/stringConv.h"

namespace peru::gui::format::mng {

// libmng's callbacks while the header is looked for: plain C entry points
// that never let an exception out.
struct CLoadCallbacks {
    // load passes this animation as libmng's user data, so each callback gets it back from the
    // handle.
    static CMNGAnimation* of(mng_handle handle) {
        return static_cast<CMNGAnimation*>(mng_get_userdata(handle));
    }

    static mng_bool MNG_DECL trace(mng_handle, mng_int32, mng_int32, mng_pchar) { return MNG_TRUE; }
    static mng_bool MNG_DECL openStream(mng_handle) { return MNG_TRUE; }
    static mng_bool MNG_DECL closeStream(mng_handle) { return MNG_TRUE; }

    static mng_bool MNG_DECL error(mng_handle handle, mng_int32, mng_int8, mng_chunkid, mng_uint32,
                                   mng_int32, mng_int32, mng_pchar text) {
        try {
            // Exceptions cannot cross libmng's C frames, so a failed conversion is dropped and the
            // previous text stays.
            of(handle)->m_lastError = stringFromCP(text ? text : "");
        } catch (...) {
        }
        return MNG_TRUE;
    }

    // Stores the size and stops libmng right after the header.
    static mng_bool MNG_DECL processHeader(mng_handle handle, mng_uint32 width, mng_uint32 height) {
        CMNGAnimation* animation = of(handle);
        // Sizes above INT32_MAX are clamped rather than wrapped to a negative int32_t. For
        // example, 3000000000 becomes 2147483647, and load's pixel check then sees a large
        // positive value.
        animation->m_width = int32_t(std::min<mng_uint32>(width, INT32_MAX));
        animation->m_height = int32_t(std::min<mng_uint32>(height, INT32_MAX));
        return MNG_FALSE;
    }

    // Every byte libmng reads is recorded as the start of the file.
    static mng_bool MNG_DECL readData(mng_handle handle, mng_ptr buffer, mng_uint32 length,
                                      mng_uint32p read) {
        *read = 0;
        CMNGAnimation* animation = of(handle);
        try {
            IInStream* stream = animation->m_stream.get();
            IMemoryBlock* data = animation->m_data.get();
            const int32_t wanted = int32_t(std::min<mng_uint32>(length, INT32_MAX));
            const int32_t count = stream->readSome(buffer, wanted);
            // An empty read or the end of the stream reports failure to libmng, which ends
            // mng_read.
            if (count <= 0) return MNG_FALSE;
            // The sum is taken in 64 bits so the check cannot overflow, and going past
            // MAX_FILE_SIZE also stops the read.
            const int64_t needed = int64_t(data->getSize()) + count;
            if (needed > CMNGAnimation::MAX_FILE_SIZE) return MNG_FALSE;
            // Capacity grows to twice the need, capped at MAX_FILE_SIZE, so small reads do not
            // reallocate each time. With 4096 bytes recorded and 4096 more read, needed is 8192
            // and capacity becomes 16384.
            if (data->getCapacity() < needed)
                data->setCapacity(int32_t(std::min<int64_t>(needed * 2, CMNGAnimation::MAX_FILE_SIZE)));
            data->append(buffer, count);
            *read = mng_uint32(count);
            return MNG_TRUE;
        } catch (...) {
            // A failing stream ends the search for the header.
            return MNG_FALSE;
        }
    }
};

// Returns false for a null stream, for a failed libmng start, or when no header size was seen. It
// throws for oversized images or files. Each call first clears the previous data and shared
// context and re-arms the probe used by obtainContext.
bool CMNGAnimation::load(IInStream* stream) {
    m_data = nullptr;
    m_sharedContext = nullptr;
    m_width = 0;
    m_height = 0;
    m_probe = true;
    if (!stream) return false;

    // The budget, active while the scope below lives, limits libmng's allocations to
    // MAX_LIBRARY_MEMORY.
    detail::CMemoryBudget budget;
    budget.limit = CMNGAnimationContext::MAX_LIBRARY_MEMORY;
    {
        detail::CBudgetScope scope(&budget);
        mng_handle handle =
            mng_initialize(this, detail::allocateZeroed, detail::releaseBlock, CLoadCallbacks::trace);
        if (!handle) return false;
        mng_set_crcmode(handle, detail::CRC_MODE);
        mng_setcb_openstream(handle, CLoadCallbacks::openStream);
        mng_setcb_closestream(handle, CLoadCallbacks::closeStream);
        mng_setcb_readdata(handle, CLoadCallbacks::readData);
        mng_setcb_errorproc(handle, CLoadCallbacks::error);
        mng_setcb_processheader(handle, CLoadCallbacks::processHeader);
        // readData reads through m_stream, which is set only around mng_read and cleared on each
        // way out of this block.
        m_stream = stream;
        try {
            m_data = createObject<CMemoryBlock>(__FILE__, __LINE__);
        } catch (...) {
            m_stream = nullptr;
            mng_cleanup(&handle);
            throw;
        }
        // The result is not checked because processHeader stops the read early; whether a header
        // was seen is judged by m_width and m_height.
        mng_read(handle);
        m_stream = nullptr;
        mng_cleanup(&handle);
    }

    // If both sizes are still zero, no usable header was seen and the stream is not claimed.
    if (m_width == 0 && m_height == 0) {
        m_data = nullptr;
        m_sharedContext = nullptr;
        return false;
    }
    // The product is taken in 64 bits, since 50000 x 50000 is 2.5 billion, past int32_t.
    if (int64_t(m_width) * m_height > CMNGAnimationContext::MAX_PIXELS) {
        m_data = nullptr;
        throw CMNGError(MNG_IMAGETOOLARGE, "The image size is not supported.");
    }
    // The rest of the file is read only after the header checks pass.
    readRest(stream);
    // Caps LOOP counts in the in-memory copy so that nested loops played from it stay within
    // MAX_LOOP_ITERATIONS.
    detail::limitLoopIterations(m_data->getData(), size_t(m_data->getSize()), MAX_LOOP_ITERATIONS);
    return true;
}

// The file is taken to start where the stream stood when load began: the
// bytes already recorded, then the rest of the stream.
void CMNGAnimation::readRest(IInStream* stream) {
    const int64_t recorded = m_data->getSize();
    const int64_t size = stream->getSize();
    const int64_t position = stream->getPosition();
    // A negative size or position means the stream cannot tell, and that case falls to the loop
    // below.
    if (size >= 0 && position >= 0) {
        // A position past the reported size counts as nothing left. For example, 4096 bytes
        // recorded, size 10000 and position 4096 give a rest of 5904 and a 10000-byte file.
        const int64_t rest = std::max<int64_t>(size - position, 0);
        if (recorded + rest > MAX_FILE_SIZE) {
            m_data = nullptr;
            throw CMNGError(MNG_IMAGETOOLARGE, "The file is too large.");
        }
        // The size is set first so the tail is read straight into the block after the recorded
        // bytes.
        m_data->setCapacity(int32_t(recorded + rest));
        m_data->setSize(int32_t(recorded + rest));
        if (rest > 0) stream->read(m_data->getData() + recorded, int32_t(rest));
        return;
    }
    // A stream that does not know its size is read to its end.
    uint8_t buffer[65536];
    for (;;) {
        const int32_t count = stream->readSome(buffer, int32_t(sizeof buffer));
        if (count <= 0) break;
        if (m_data->getSize() + int64_t(count) > MAX_FILE_SIZE) {
            m_data = nullptr;
            throw CMNGError(MNG_IMAGETOOLARGE, "The file is too large.");
        }
        m_data->append(buffer, count);
    }
}

P<IAnimationState> CMNGAnimation::createState() {
    return createObject<CMNGAnimationState>(__FILE__, __LINE__, this);
}

// The first call after load builds a probe context and advances it once. advance returns false
// only when the constructor already ended the display, as for a still image, and that context is
// then kept and returned to every caller. Otherwise the probe is dropped, and each call, this one
// included, gets a fresh context starting from the first frame.
P<CMNGAnimationContext> CMNGAnimation::obtainContext() {
    if (m_probe) {
        P<CMNGAnimationContext> context =
            createObject<CMNGAnimationContext>(__FILE__, __LINE__, m_data.get());
        m_probe = false;
        if (!context->advance()) m_sharedContext = context;
    }
    if (m_sharedContext) return m_sharedContext;
    return createObject<CMNGAnimationContext>(__FILE__, __LINE__, m_data.get());
}

}  // namespace peru::gui::format::mng
