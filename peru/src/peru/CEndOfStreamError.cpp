#include "peru/CEndOfStreamError.h"

namespace peru {

namespace {

String endOfStreamMessage(const IURI* uri) {
    return String(uri ? "Unexpected end of data stream (uri: '%URI%')."
                      : "Unexpected end of data stream.");
}

} // namespace

// The base replaces "%URI%" by the URI's text and keeps a clone of it.
CEndOfStreamError::CEndOfStreamError(const IURI* uri)
    : CStreamError(endOfStreamMessage(uri), P<IURI>(const_cast<IURI*>(uri))) {}

} // namespace peru
