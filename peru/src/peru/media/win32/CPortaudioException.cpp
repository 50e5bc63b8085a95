/*
 * Turns PortAudio error codes into media exceptions. The message is PortAudio's text for the code
 * and, for unanticipated host errors, the host API's own text.
 */
#include "peru/media/win32/CPortaudioException.h"

#include <portaudio.h>

#include <string>

#include "peru/stringConv.h"

namespace peru::media::win32 {

namespace {

String describe(int32_t paErrorCode) {
    std::string text = Pa_GetErrorText(static_cast<PaError>(paErrorCode));
    if (paErrorCode == paUnanticipatedHostError) {
        const PaHostErrorInfo* host = Pa_GetLastHostErrorInfo();
        // The host text is added only when it is present and not empty.
        if (host && host->errorText && *host->errorText) text += std::string(": ") + host->errorText;
    }
    return stringFromUTF8(text.c_str(), static_cast<int>(text.size()));
}

} // namespace

CPortaudioException::CPortaudioException(int32_t paErrorCode)
    : CMediaException(describe(paErrorCode), String("PortAudio Exception")), m_errorCode(paErrorCode) {}

// This form keeps whatever default m_errorCode has, because no code is given.
CPortaudioException::CPortaudioException(const String& message) : CMediaException(message, String("PortAudio Exception")) {}

} // namespace peru::media::win32
