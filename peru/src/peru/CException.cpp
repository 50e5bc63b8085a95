/*
 * Exception that stores a title and a message and exposes the message as C text through what.
 */
#include "peru/CException.h"

#include <string>

#include "peru/ICharEncoding.h"
#include "peru/createObject.h"
#include "peru/stringConv.h"

namespace peru {

CException::CException(const String& message, const String& title)
    : m_title(title), m_message(message) {}

CException::~CException() = default;

// Returns the message's own bytes when they are already code-page encoded and zero-terminated;
// otherwise it converts them into a per-thread buffer. Any exception during that yields the fixed
// text, because what may not throw.
const char* CException::what() const noexcept {
    try {
        if (m_message->hasEncoding(ENCODING_CODE_PAGE) && m_message->isZeroTerminated()) {
            return static_cast<const char*>(m_message.getData());
        }
        // Each thread has one buffer; the pointer stays valid until the
        // thread's next call.
        thread_local std::string buffer;
        const String converted = toCPEncoding(m_message);
        buffer.assign(static_cast<const char*>(converted.getData()),
                      static_cast<size_t>(converted->getByteLength()));
        return buffer.c_str();
    } catch (...) {
        return "Unspecified error";
    }
}

String CException::getTitle() const {
    return m_title;
}

String CException::getMessage() const {
    return m_message;
}

P<CException> CException::clone() const {
    return createObject<CException>("CException", 76, m_message, m_title);
}

} // namespace peru
