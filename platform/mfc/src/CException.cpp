// MFC's exceptions.

#include <mfc/afxwin.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

IMPLEMENT_DYNAMIC(CException, CObject)
IMPLEMENT_DYNAMIC(CUserException, CException)
IMPLEMENT_DYNAMIC(CFileException, CException)

namespace {

BOOL copyMessage(const CString& message, LPWSTR text, UINT maxCount) {
    // A null buffer or a zero size copies nothing and returns FALSE.
    if (!text || maxCount == 0) return FALSE;
    // Text is cut to maxCount - 1 units so the terminator always fits; a 30-unit message with
    // maxCount 10 gives 9 units and a zero.
    const UINT count = std::min<UINT>(static_cast<UINT>(message.GetLength()), maxCount - 1);
    std::copy_n(message.GetString(), count, text);
    text[count] = 0;
    return TRUE;
}

} // namespace

BOOL CException::GetErrorMessage(LPWSTR text, UINT maxCount, UINT* helpContext) const {
    if (helpContext) *helpContext = 0;
    return copyMessage(CString(u"An unknown error occurred."), text, maxCount);
}

BOOL CFileException::GetErrorMessage(LPWSTR text, UINT maxCount, UINT* helpContext) const {
    if (helpContext) *helpContext = 0;
    CString message;
    // An empty file name becomes "The file", and an OS error of 0 or less, such as the -1 that
    // Open uses for bad paths, gets fixed text instead of strerror.
    message.Format(u"%s: %hs", m_strFileName.IsEmpty() ? u"The file" : m_strFileName.GetString(),
                   m_lOsError > 0 ? std::strerror(static_cast<int>(m_lOsError)) : "an unknown error occurred");
    return copyMessage(message, text, maxCount);
}

int CFileException::OsErrorToException(LONG osError) {
    switch (osError) {
    case ENOENT: return fileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP: return badPath;
    case EMFILE:
    case ENFILE: return tooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR: return accessDenied;
    case EBADF: return invalidFile;
    case ENOSPC:
    case EDQUOT: return diskFull;
    case EIO: return hardIO;
    case EINVAL:
    case ESPIPE: return badSeek;
    // Any errno not listed maps to genericException.
    default: return genericException;
    }
}
