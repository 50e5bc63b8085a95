#pragma once
// A failure reported by PortAudio, with PortAudio's own text of the error
// code (and the host API's text when PortAudio passes one on).

#include <cstdint>

#include "peru/media/CMediaException.h"

namespace peru::media::win32 {

class CPortaudioException : public CMediaException {
public:
    // paErrorCode is a PortAudio PaError.
    explicit CPortaudioException(int32_t paErrorCode);
    explicit CPortaudioException(const String& message);
    CPortaudioException(const CPortaudioException& other) = default;

    // The PaError, 0 when the error was made from a text.
    int32_t getErrorCode() const { return m_errorCode; }

private:
    int32_t m_errorCode = 0;
};

} // namespace peru::media::win32
