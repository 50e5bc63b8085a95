/*
 * Replaces "%URI%" in the message with the URI's text, or "<uri unknown>" when there is none, and
 * keeps a clone of the URI; a null message sets nothing.
 */
#include "peru/CURIError.h"

namespace peru {

CURIError::CURIError(const String& message, const P<IURI>& uri) : CError(null, null) {
    if (message->isNull())
        return;
    if (!uri) {
        setMessage(message.replace("%URI%", "<uri unknown>"));
        return;
    }
    setMessage(message.replace(String("%URI%"), uri->toString()));
    m_uri = uri->clone();
}

CURIError::~CURIError() = default;

P<IURI> CURIError::getURI() const {
    return m_uri;
}

} // namespace peru
