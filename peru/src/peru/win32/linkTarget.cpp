#include "linkTarget.h"

#include <unistd.h>

#include <vector>

#include "peru/stringConv.h"

namespace peru::win32 {

String readLinkTarget(const char* linkPath) {
    // readlink cuts the text silently at the buffer's end: grow until it fits.
    std::vector<char> buffer(1000);
    for (;;) {
        const ssize_t length = readlink(linkPath, buffer.data(), buffer.size());
        if (length < 0) return null;
        if (static_cast<size_t>(length) < buffer.size()) {
            return stringFromUTF8(buffer.data(), static_cast<int>(length));
        }
        buffer.resize(buffer.size() * 2);
    }
}

} // namespace peru::win32
