#pragma once
// A file whose format the reader does not support.

#include "peru/CFileError.h"

namespace peru {

class CFileFormatNotSupportedError : public CFileError {
public:
    // "The format of file '<path>' is not supported." (localised), or "The
    // file format is not supported." (localised) for a null URI; the error
    // keeps no URI.
    explicit CFileFormatNotSupportedError(const P<IURI>& uri = nullptr);
};

} // namespace peru
