#pragma once
// What the PNG and JNG writers share around a libmng handle: the sink that
// sends libmng's blocks to a framework stream and keeps the stream's own
// error, and the guard that cleans the handle up on every way out.

#include "libmngInclude.h"

#include <exception>

#include "peru/IOutStream.h"

namespace peru::gui::format::mng::detail {

struct CWriteSink {
    IOutStream* m_stream = nullptr;
    std::exception_ptr m_writeError;
};

// Sends one block to the stream of the user data (a Sink with the fields of
// CWriteSink).
bool writeBlock(IOutStream* stream, std::exception_ptr& error, const void* buffer,
                mng_uint32 length);

// The write callback of the writers.
template <class Sink>
mng_bool MNG_DECL writeToSink(mng_handle handle, mng_ptr buffer, mng_uint32 length,
                              mng_uint32p written) {
    auto* sink = static_cast<Sink*>(mng_get_userdata(handle));
    const bool done = writeBlock(sink->m_stream, sink->m_writeError, buffer, length);
    *written = done ? length : 0;
    return done ? MNG_TRUE : MNG_FALSE;
}

mng_bool MNG_DECL answerTrue(mng_handle handle);

class CHandleGuard {
public:
    explicit CHandleGuard(mng_handle handle) : m_handle(handle) {}
    ~CHandleGuard() {
        if (m_handle) mng_cleanup(&m_handle);
    }
    CHandleGuard(const CHandleGuard&) = delete;
    CHandleGuard& operator=(const CHandleGuard&) = delete;

    mng_handle get() const { return m_handle; }
    // Cleans up now and reports libmng's answer.
    mng_retcode cleanUp() {
        const mng_retcode result = mng_cleanup(&m_handle);
        m_handle = nullptr;
        return result;
    }

private:
    mng_handle m_handle;
};

}  // namespace peru::gui::format::mng::detail
