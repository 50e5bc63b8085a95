#pragma once
// Win32 error codes are the currency of the Windows layer: a failing system
// call is mapped to the code its callers branch on, and the code becomes a
// framework error through throwWin32Error.

#include <cstdint>

#include "peru/IBase.h"
#include "peru/String.h"

namespace peru::win32 {

// Codes 2 and 3 throw CFileNotFoundError, naming the object's URI when it is
// one; any other code throws a CError whose message is the template with
// every "%ERRORDESC%" replaced by the code's text (the text alone for a null
// template).
[[noreturn]] void throwWin32Error(uint32_t errorCode, const String& messageTemplate,
                                  const IBase* object = nullptr);

// Our English description of the code, without a line end; "Error <code>"
// for codes we have no text for.
String getSystemErrorText(uint32_t errorCode);
// The same, but the null string for codes we have no text for.
String findSystemErrorText(uint32_t errorCode);

// The Win32 code of an errno value (EEXIST gives ERROR_ALREADY_EXISTS).
uint32_t win32ErrorFromErrno(int errnoValue);
// The same for creating a file, where Windows reports an existing name as
// ERROR_FILE_EXISTS.
uint32_t win32FileCreateErrorFromErrno(int errnoValue);

// throwWin32Error with the code of errnoValue.
[[noreturn]] void throwErrnoError(int errnoValue, const String& messageTemplate,
                                  const IBase* object = nullptr);

} // namespace peru::win32
