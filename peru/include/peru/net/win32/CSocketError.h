#pragma once
// A failed socket operation: the Win32 code the Windows layer gives the
// system's error number, and that code's text as the message.

#include <cstdint>

#include "peru/CError.h"

namespace peru::net::win32 {

class CSocketError : public CError {
public:
    explicit CSocketError(uint32_t win32ErrorCode);
    CSocketError(const CSocketError& other) = default;

    // The error of a failed system call, from its errno value.
    static CSocketError fromErrno(int errnoValue);

    uint32_t getErrorCode() const { return m_errorCode; }

private:
    uint32_t m_errorCode;
};

} // namespace peru::net::win32
