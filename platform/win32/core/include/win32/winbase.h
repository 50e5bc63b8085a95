#pragma once
// Thread identity, last error, the tick count and asynchronous procedure calls
// of our Win32 subset.

#include <win32/types.h>

using PAPCFUNC = void (*)(ULONG_PTR);

inline constexpr DWORD INFINITE = 0xFFFFFFFF;
inline constexpr DWORD WAIT_OBJECT_0 = 0;
inline constexpr DWORD WAIT_IO_COMPLETION = 0xC0;
inline constexpr DWORD WAIT_FAILED = 0xFFFFFFFF;

DWORD GetCurrentThreadId();
DWORD GetCurrentProcessId();
DWORD GetLastError();
void SetLastError(DWORD errorCode);

// Milliseconds from the layer's clock (see win32core::setTickSource).
DWORD GetTickCount();
ULONGLONG GetTickCount64();
DWORD timeGetTime();

// Waits up to ms milliseconds. When alertable, queued asynchronous procedure
// calls of the thread run and end the wait: the result is then
// WAIT_IO_COMPLETION, otherwise 0.
DWORD SleepEx(DWORD ms, BOOL alertable);
void Sleep(DWORD ms);

// Null names the program itself, the module its resources are kept under; a
// library name answers one of the layer's virtual modules, else null with
// ERROR_MOD_NOT_FOUND (shared objects are opened by the framework's loader).
HMODULE GetModuleHandleW(LPCWSTR moduleName);
