#pragma once
// The base of the errors that name a URI: the message's "%URI%" placeholders
// are replaced by the URI's text ("<uri unknown>" without one) and a copy of
// the URI is kept for the catcher.

#include "peru/CError.h"
#include "peru/IURI.h"
#include "peru/P.h"

namespace peru {

class CURIError : public CError {
public:
    // A null message keeps "Unspecified error" and no URI.
    explicit CURIError(const String& message = null, const P<IURI>& uri = nullptr);
    CURIError(const CURIError& other) = default;
    ~CURIError() override;

    // The kept URI; null when the error names none.
    P<IURI> getURI() const;

private:
    P<IURI> m_uri;
};

} // namespace peru
