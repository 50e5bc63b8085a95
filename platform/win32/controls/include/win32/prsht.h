#pragma once
// Property-sheet pages: made and destroyed only, which is what the
// program's probe of the common controls needs. We are always Unicode, so a
// page described with the first layout (40 bytes) is accepted.

#include <win32/dialog.h>
#include <win32/types.h>

struct PSP__;
using HPROPSHEETPAGE = PSP__*;

struct PROPSHEETPAGEW {
    DWORD dwSize;
    DWORD dwFlags;
    HINSTANCE hInstance;
    LPCWSTR pszTemplate;
    HICON hIcon;
    LPCWSTR pszTitle;
    DLGPROC pfnDlgProc;
    LPARAM lParam;
    void* pfnCallback;
    UINT* pcRefParent;
};
using LPCPROPSHEETPAGEW = const PROPSHEETPAGEW*;

// The size of the first layout of the description, as callers pass it.
inline constexpr DWORD PROPSHEETPAGEW_V1_SIZE = 40;

// Null (ERROR_INVALID_PARAMETER) for a description smaller than the first layout.
HPROPSHEETPAGE CreatePropertySheetPageW(LPCPROPSHEETPAGEW page);
BOOL DestroyPropertySheetPage(HPROPSHEETPAGE page);
