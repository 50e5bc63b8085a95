#pragma once
// MFC's exceptions, thrown as pointers (throw new ...) and given back with
// Delete() by whoever catches them.

#include <win32/types.h>

#include <mfc/CObject.h>
#include <mfc/CString.h>

class CException : public CObject {
    DECLARE_DYNAMIC(CException)

public:
    void Delete() { delete this; }
    virtual BOOL GetErrorMessage(LPWSTR text, UINT maxCount, UINT* helpContext = nullptr) const;
};

// A check of the user's input failed; the user was told already.
class CUserException : public CException {
    DECLARE_DYNAMIC(CUserException)
};

class CFileException : public CException {
    DECLARE_DYNAMIC(CFileException)

public:
    enum {
        none = 0,
        genericException,
        fileNotFound,
        badPath,
        tooManyOpenFiles,
        accessDenied,
        invalidFile,
        removeCurrentDir,
        directoryFull,
        badSeek,
        hardIO,
        sharingViolation,
        lockViolation,
        diskFull,
        endOfFile
    };

    CFileException(int cause = none, LONG osError = -1, LPCWSTR fileName = nullptr)
        : m_cause(cause), m_lOsError(osError), m_strFileName(fileName) {}
    BOOL GetErrorMessage(LPWSTR text, UINT maxCount, UINT* helpContext = nullptr) const override;
    // The cause of a system error number (errno).
    static int OsErrorToException(LONG osError);

    int m_cause;
    LONG m_lOsError;
    CString m_strFileName;
};
