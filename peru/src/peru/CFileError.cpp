/*
 * Base file error that passes the message and URI on and sets its own title.
 */
#include "peru/CFileError.h"

namespace peru {

CFileError::CFileError(const String& message, const P<IURI>& uri) : CURIError(message, uri) {
    setTitle(String("FileError"));
}

} // namespace peru
