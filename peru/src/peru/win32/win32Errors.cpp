/*
 * Maps POSIX errno values to Win32 error codes and Win32 codes to short English texts, then turns
 * codes into thrown exceptions. Both tables are searched linearly, so the first entry with a
 * matching key wins. throwErrnoError maps the errno and hands over to throwWin32Error. For the two
 * not-found codes that raises CFileNotFoundError, carrying the object's URI when it has one. Every
 * other code raises CError, with the code's text put in place of %ERRORDESC% in the message
 * template.
 */
#include "peru/win32/win32Errors.h"

#include <cerrno>
#include <string>

#include <win32/winerror.h>

#include "peru/CError.h"
#include "peru/CFileNotFoundError.h"
#include "peru/IURI.h"
#include "peru/cast.h"
#include "win32ErrorText.h"

namespace peru::win32 {

namespace {

// The Windows Sockets codes of the socket errors, which the Win32 headers of
// the layer do not carry.
constexpr uint32_t WSAEAFNOSUPPORT = 10047;
constexpr uint32_t WSAEADDRINUSE = 10048;
constexpr uint32_t WSAEADDRNOTAVAIL = 10049;
constexpr uint32_t WSAENETDOWN = 10050;
constexpr uint32_t WSAENETUNREACH = 10051;
constexpr uint32_t WSAECONNABORTED = 10053;
constexpr uint32_t WSAECONNRESET = 10054;
constexpr uint32_t WSAENOTCONN = 10057;
constexpr uint32_t WSAECONNREFUSED = 10061;
constexpr uint32_t WSAEHOSTUNREACH = 10065;

// Pairs a code with its text; each text is a string literal, so it lives for the whole program.
struct ErrorText {
    uint32_t code;
    const char* text;
};

// Our own descriptions of the codes this layer produces or its callers test.
constexpr ErrorText ERROR_TEXTS[] = {
    {ERROR_SUCCESS, "The operation succeeded."},
    {ERROR_INVALID_FUNCTION, "The function is not valid for this object."},
    {ERROR_FILE_NOT_FOUND, "The file does not exist."},
    {ERROR_PATH_NOT_FOUND, "The path does not exist."},
    {ERROR_TOO_MANY_OPEN_FILES, "Too many files are open."},
    {ERROR_ACCESS_DENIED, "Access is denied."},
    {ERROR_INVALID_HANDLE, "The handle is not valid."},
    {ERROR_NOT_ENOUGH_MEMORY, "There is not enough memory for this operation."},
    {ERROR_OUTOFMEMORY, "There is not enough memory for this operation."},
    {ERROR_NOT_SAME_DEVICE, "The item cannot be moved to another file system."},
    {ERROR_WRITE_PROTECT, "The medium is write-protected."},
    {ERROR_NOT_READY, "The device is not ready."},
    {ERROR_GEN_FAILURE, "The system call failed."},
    {ERROR_SHARING_VIOLATION, "The file is in use by another process."},
    {ERROR_LOCK_VIOLATION, "A part of the file is locked by another process."},
    {ERROR_HANDLE_EOF, "The end of the file has been reached."},
    {ERROR_NOT_SUPPORTED, "The request is not supported."},
    {ERROR_FILE_EXISTS, "The file already exists."},
    {ERROR_INVALID_PARAMETER, "A parameter is not valid."},
    {ERROR_BROKEN_PIPE, "The pipe has been closed."},
    {ERROR_DISK_FULL, "There is not enough space on the disk."},
    {ERROR_CALL_NOT_IMPLEMENTED, "The function is not available on this system."},
    {ERROR_INSUFFICIENT_BUFFER, "The data area passed is too small."},
    {ERROR_INVALID_NAME, "The file name, folder name or volume label is not valid."},
    {ERROR_MOD_NOT_FOUND, "The module could not be found."},
    {ERROR_PROC_NOT_FOUND, "The procedure could not be found."},
    {ERROR_DIR_NOT_EMPTY, "The folder is not empty."},
    {ERROR_BAD_PATHNAME, "The path is not valid."},
    {ERROR_BUSY, "The resource is in use."},
    {ERROR_ALREADY_EXISTS, "The file or folder already exists."},
    {ERROR_FILENAME_EXCED_RANGE, "The file name or path is too long."},
    {ERROR_MORE_DATA, "More data is available."},
    {WAIT_TIMEOUT, "The wait timed out."},
    {ERROR_NO_MORE_ITEMS, "There are no more items."},
    {ERROR_DIRECTORY, "The folder name is not valid."},
    {ERROR_OPERATION_ABORTED, "The operation was aborted."},
    {ERROR_IO_DEVICE, "An input/output error occurred on the device."},
    {ERROR_NO_MEDIA_IN_DRIVE, "There is no medium in the drive."},
    {ERROR_TOO_MANY_LINKS, "The file has too many links."},
    {ERROR_CANCELLED, "The operation was cancelled by the user."},
    {ERROR_REQUEST_ABORTED, "The request was aborted."},
    {ERROR_PRIVILEGE_NOT_HELD, "A required privilege is not held."},
    {ERROR_TIMEOUT, "The operation did not finish in time."},
    {WSAEAFNOSUPPORT, "The address family is not supported."},
    {WSAEADDRINUSE, "The address is already in use."},
    {WSAEADDRNOTAVAIL, "The address is not valid on this computer."},
    {WSAENETDOWN, "The network is down."},
    {WSAENETUNREACH, "The network cannot be reached."},
    {WSAECONNABORTED, "The connection was aborted on this computer."},
    {WSAECONNRESET, "The connection was reset by the remote host."},
    {WSAENOTCONN, "The socket is not connected."},
    {WSAECONNREFUSED, "The remote host refused the connection."},
    {WSAEHOSTUNREACH, "The remote host cannot be reached."},
};

struct ErrnoCode {
    int errnoValue;
    uint32_t code;
};

// Several errno values share one code, so the mapping only goes one way; for example, EACCES,
// EPERM and EISDIR all become ERROR_ACCESS_DENIED. An errno of 0 maps to ERROR_SUCCESS. EEXIST
// maps to ERROR_ALREADY_EXISTS here; file creation gets ERROR_FILE_EXISTS through
// win32FileCreateErrorFromErrno instead.
constexpr ErrnoCode ERRNO_CODES[] = {
    {0, ERROR_SUCCESS},
    {ENOENT, ERROR_FILE_NOT_FOUND},
    {ENOTDIR, ERROR_PATH_NOT_FOUND},
    {EACCES, ERROR_ACCESS_DENIED},
    {EPERM, ERROR_ACCESS_DENIED},
    {EISDIR, ERROR_ACCESS_DENIED},
    {EBUSY, ERROR_SHARING_VIOLATION},
    {ETXTBSY, ERROR_SHARING_VIOLATION},
    {EAGAIN, ERROR_SHARING_VIOLATION},
    {EEXIST, ERROR_ALREADY_EXISTS},
    {EINVAL, ERROR_INVALID_PARAMETER},
    {ENOSPC, ERROR_DISK_FULL},
    {EDQUOT, ERROR_DISK_FULL},
    {ENAMETOOLONG, ERROR_FILENAME_EXCED_RANGE},
    {EROFS, ERROR_WRITE_PROTECT},
    {EXDEV, ERROR_NOT_SAME_DEVICE},
    {ENOTEMPTY, ERROR_DIR_NOT_EMPTY},
    {EPIPE, ERROR_BROKEN_PIPE},
    {EIO, ERROR_IO_DEVICE},
    {ENOMEM, ERROR_NOT_ENOUGH_MEMORY},
    {EMFILE, ERROR_TOO_MANY_OPEN_FILES},
    {ENFILE, ERROR_TOO_MANY_OPEN_FILES},
    {EBADF, ERROR_INVALID_HANDLE},
    {ELOOP, ERROR_BAD_PATHNAME},
    {EMLINK, ERROR_TOO_MANY_LINKS},
    {ENOMEDIUM, ERROR_NO_MEDIA_IN_DRIVE},
    {ENXIO, ERROR_NOT_READY},
    {ENODEV, ERROR_NOT_READY},
    {ENOTSUP, ERROR_NOT_SUPPORTED},
    {ENOSYS, ERROR_CALL_NOT_IMPLEMENTED},
    {ETIMEDOUT, ERROR_TIMEOUT},
    {ECANCELED, ERROR_OPERATION_ABORTED},
    {EFBIG, ERROR_DISK_FULL},
    {EAFNOSUPPORT, WSAEAFNOSUPPORT},
    {EADDRINUSE, WSAEADDRINUSE},
    {EADDRNOTAVAIL, WSAEADDRNOTAVAIL},
    {ENETDOWN, WSAENETDOWN},
    {ENETUNREACH, WSAENETUNREACH},
    {ECONNABORTED, WSAECONNABORTED},
    {ECONNRESET, WSAECONNRESET},
    {ENOTCONN, WSAENOTCONN},
    {ECONNREFUSED, WSAECONNREFUSED},
    {EHOSTUNREACH, WSAEHOSTUNREACH},
};

} // namespace

// Returns a null String for codes missing from the table, and getSystemErrorText tests for that to
// build its fallback. No text in the table ends in a line end, so cutOneLineEnd returns each one
// as it is.
String findSystemErrorText(uint32_t errorCode) {
    for (const ErrorText& entry : ERROR_TEXTS) {
        if (entry.code == errorCode) return cutOneLineEnd(String(entry.text));
    }
    return null;
}

String getSystemErrorText(uint32_t errorCode) {
    const String text = findSystemErrorText(errorCode);
    // Unknown codes read as "Error " followed by the decimal code; for example, 1234 gives "Error
    // 1234".
    if (!text->isNull()) return text;
    return String((std::string("Error ") + std::to_string(errorCode)).c_str());
}

// Removes at most one line end, so "a\n\n" becomes "a\n". "\r\n" is tested first so that it is cut
// whole instead of leaving a stray "\r".
String cutOneLineEnd(const String& text) {
    if (text->endsWith("\r\n")) return text.substring(0, text->getLength() - 2);
    if (text->endsWith("\n")) return text.substring(0, text->getLength() - 1);
    return text;
}

// Errno values not in the table, negative ones included, become ERROR_GEN_FAILURE.
uint32_t win32ErrorFromErrno(int errnoValue) {
    for (const ErrnoCode& entry : ERRNO_CODES) {
        if (entry.errnoValue == errnoValue) return entry.code;
    }
    return ERROR_GEN_FAILURE;
}

// Only EEXIST is treated differently: when creating a file, an existing target is reported as
// ERROR_FILE_EXISTS, and every other errno maps as in win32ErrorFromErrno.
uint32_t win32FileCreateErrorFromErrno(int errnoValue) {
    return errnoValue == EEXIST ? ERROR_FILE_EXISTS : win32ErrorFromErrno(errnoValue);
}

void throwWin32Error(uint32_t errorCode, const String& messageTemplate, const IBase* object) {
    if (errorCode == ERROR_FILE_NOT_FOUND || errorCode == ERROR_PATH_NOT_FOUND) {
        // The object is used as a location only when it casts to IURI; otherwise uri stays empty.
        // The const_cast lets the P pointer hold the result.
        const IURI* found = tryCast<IURI>(object);
        P<IURI> uri(const_cast<IURI*>(found));
        // An empty template keeps the exception's default message. The four throws below cover
        // each combination of having a URI and having a message.
        const bool hasMessage = !messageTemplate->isEmpty();
        if (uri && hasMessage) throw CFileNotFoundError(messageTemplate, uri);
        if (uri) throw CFileNotFoundError(uri);
        if (hasMessage) throw CFileNotFoundError(messageTemplate);
        throw CFileNotFoundError();
    }
    const String description = getSystemErrorText(errorCode);
    // This branch tests only for a null template, where the file-not-found branch tests isEmpty,
    // so an empty but non-null template goes through replace.
    if (messageTemplate->isNull()) throw CError(description);
    // For example, "Cannot open: %ERRORDESC%" with ERROR_ACCESS_DENIED gives "Cannot open: Access
    // is denied."
    throw CError(messageTemplate.replace(String("%ERRORDESC%"), description));
}

// Always throws. An errno missing from the table becomes ERROR_GEN_FAILURE and so reports "The
// system call failed."
void throwErrnoError(int errnoValue, const String& messageTemplate, const IBase* object) {
    throwWin32Error(win32ErrorFromErrno(errnoValue), messageTemplate, object);
}

} // namespace peru::win32
