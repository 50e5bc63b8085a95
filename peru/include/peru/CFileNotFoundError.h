#pragma once
// A file that does not exist. Built from a URI, the message is the localised
// "peru.CFileNotFoundError.Desc" text naming the URI's file path; the error
// then keeps no URI (the base gets no message of its own).

#include "peru/CFileError.h"

namespace peru {

class CFileNotFoundError : public CFileError {
public:
    // "The file could not be found." (localised).
    CFileNotFoundError();
    // "The file '<path>' was not found." (localised); a null URI gives the
    // general text.
    explicit CFileNotFoundError(const P<IURI>& uri);
    // The caller's message; "%URI%" in it reads "<uri unknown>".
    explicit CFileNotFoundError(const String& message);
    // As from the URI alone, followed by a blank and the detail.
    CFileNotFoundError(const String& detail, const P<IURI>& uri);
};

} // namespace peru
