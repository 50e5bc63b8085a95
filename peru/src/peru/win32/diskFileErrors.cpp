#include "diskFileErrors.h"

#include <cerrno>
#include <cstring>

#include "peru/CError.h"
#include "peru/CFileAccessDeniedError.h"
#include "peru/CFileNotFoundError.h"
#include "peru/stringConv.h"

namespace peru::win32 {

void throwDiskOpenError(int errnoValue, const IURI& uri) {
    P<IURI> copy = uri.clone();
    switch (errnoValue) {
    case ENOENT:
    case ENOTDIR:
        throw CFileNotFoundError(copy);
    case EACCES:
    case EPERM:
    case EISDIR:
        throw CFileAccessDeniedError(copy);
    default:
        throwSystemError(errnoValue);
    }
}

void throwSystemError(int errnoValue) {
    char buffer[256] = {};
    const char* text = strerror_r(errnoValue, buffer, sizeof buffer);
    throw CError(stringFromUTF8(text));
}

std::string diskPathOf(const IURI& uri) {
    if (uri.hasScheme() && !uri.isScheme(String("file"))) return std::string();
    const String path = uri.getPath();
    if (path->isEmpty()) return std::string();
    // A NUL would cut the name short and open another file.
    if (!(path->indexOf(0, 0) == StringPos::NOT_FOUND)) return std::string();
    return static_cast<const char*>(toUTF8String(path).getData());
}

} // namespace peru::win32
