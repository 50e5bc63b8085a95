#pragma once
// The module list of the tool-help functions, read from /proc/self/maps: one
// entry per mapped file that is a shared object or the program itself, in
// the order of its lowest address. The virtual module "kernel32" exports
// these three, so that a library that looks them up by name finds them. Only
// the own process can be listed.

#include <win32/types.h>

inline constexpr DWORD TH32CS_SNAPMODULE = 0x00000008;
inline constexpr DWORD TH32CS_SNAPMODULE32 = 0x00000010;
inline constexpr int MAX_MODULE_NAME32 = 255;
inline constexpr int TOOLHELP_MAX_PATH = 260;
inline const HANDLE INVALID_HANDLE_VALUE = reinterpret_cast<HANDLE>(static_cast<LONG_PTR>(-1));

struct MODULEENTRY32W {
    DWORD dwSize;
    DWORD th32ModuleID;
    DWORD th32ProcessID;
    DWORD GlblcntUsage;
    DWORD ProccntUsage;
    BYTE* modBaseAddr;
    DWORD modBaseSize;
    HMODULE hModule;
    char16_t szModule[MAX_MODULE_NAME32 + 1];
    char16_t szExePath[TOOLHELP_MAX_PATH];
};

// processId 0 or the own id with TH32CS_SNAPMODULE; anything else gives
// INVALID_HANDLE_VALUE with ERROR_INVALID_PARAMETER. Close the snapshot with
// CloseToolhelp32Snapshot.
HANDLE CreateToolhelp32Snapshot(DWORD flags, DWORD processId);
// FALSE with ERROR_NO_MORE_FILES after the last entry, ERROR_INVALID_PARAMETER
// for an entry whose dwSize is too small or an unknown snapshot. Paths longer
// than the fields are cut.
BOOL Module32FirstW(HANDLE snapshot, MODULEENTRY32W* entry);
BOOL Module32NextW(HANDLE snapshot, MODULEENTRY32W* entry);
BOOL CloseToolhelp32Snapshot(HANDLE snapshot);
