/*
 * The writers' libmng callbacks live here out of line. The block writer feeds the framework stream
 * in pieces and keeps any exception it throws, and the other callback answers true to libmng.
 */
#include "mngWriteSupport.h"

#include <algorithm>
#include <climits>
#include <cstdint>

namespace peru::gui::format::mng::detail {

bool writeBlock(IOutStream* stream, std::exception_ptr& error, const void* buffer,
                mng_uint32 length) {
    try {
        const auto* bytes = static_cast<const uint8_t*>(buffer);
        for (mng_uint32 done = 0; done < length;) {
            // IOutStream::write takes an int32_t count, so longer blocks go out in pieces. For
            // example, 3,000,000,000 bytes are written as 2,147,483,647 and then 852,516,353.
            const int32_t count = int32_t(std::min<mng_uint32>(length - done, INT32_MAX));
            stream->write(bytes + done, count);
            done += mng_uint32(count);
        }
        return true;
    } catch (...) {
        // No exception may cross libmng; it is raised again once libmng is out.
        error = std::current_exception();
        return false;
    }
}

mng_bool MNG_DECL answerTrue(mng_handle) { return MNG_TRUE; }

}  // namespace peru::gui::format::mng::detail
