/*
 * Builds the socket exception from a Win32 error code, with that code's system text as its
 * message; fromErrno first maps a POSIX errno to such a code.
 */
#include "peru/net/win32/CSocketError.h"

#include "peru/win32/win32Errors.h"

namespace peru::net::win32 {

CSocketError::CSocketError(uint32_t win32ErrorCode)
    : CError(peru::win32::getSystemErrorText(win32ErrorCode), String("Socket Error")),
      m_errorCode(win32ErrorCode) {}

CSocketError CSocketError::fromErrno(int errnoValue) {
    return CSocketError(peru::win32::win32ErrorFromErrno(errnoValue));
}

} // namespace peru::net::win32
