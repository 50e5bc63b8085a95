#pragma once
// The error of reading or writing an archive; its title is
// "peru.archive.zip.exception" and its message a plain English text.
#include "peru/CException.h"

namespace peru::archive {

class CArchiveException : public CException {
public:
    explicit CArchiveException(const String& message);
};

} // namespace peru::archive
