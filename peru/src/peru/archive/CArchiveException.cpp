/*
 * Archive errors as a CException whose second text is fixed to "peru.archive.zip.exception".
 */
#include "peru/archive/CArchiveException.h"

namespace peru::archive {

CArchiveException::CArchiveException(const String& message)
    : CException(message, String("peru.archive.zip.exception")) {}

} // namespace peru::archive
