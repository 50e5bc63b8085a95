#pragma once
// A file whose content is damaged. The texts are not localised.

#include "peru/CFileError.h"

namespace peru {

class CFileCorruptedError : public CFileError {
public:
    // "The file '<path>' is corrupted.", or "The file is corrupted." for a
    // null URI; the error keeps no URI.
    explicit CFileCorruptedError(const P<IURI>& uri = nullptr);
};

} // namespace peru
