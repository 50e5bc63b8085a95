/*
 * Turns errno failures of disk calls into the library's exceptions, going by the Win32 error code
 * of each errno value, and gives the disk path of a URI after checking it for a NUL.
 */
#include "diskFileErrors.h"

#include <win32/winerror.h>

#include "localPaths.h"
#include "peru/CFileAccessDeniedError.h"
#include "peru/CFileNotFoundError.h"
#include "peru/CURIFormatError.h"
#include "peru/win32/win32Errors.h"

namespace peru::win32 {

void throwDiskOpenError(int errnoValue, const IURI& uri) {
    P<IURI> copy = uri.clone();
    // Only the file-not-found, path-not-found and access-denied codes get their own exceptions;
    // every other code goes to throwSystemError.
    switch (win32ErrorFromErrno(errnoValue)) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
        throw CFileNotFoundError(copy);
    case ERROR_ACCESS_DENIED:
        throw CFileAccessDeniedError(copy);
    default:
        throwSystemError(errnoValue);
    }
}

void throwSystemError(int errnoValue) {
    throwErrnoError(errnoValue, null);
}

std::string diskPathOf(const IURI& uri) {
    if (hasNulInPath(&uri)) throw CURIFormatError(uri.clone());
    return localPathOf(&uri);
}

} // namespace peru::win32
