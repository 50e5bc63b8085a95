#pragma once
// Visual styles, answered as "theming off": no theme is ever opened, so
// every caller takes its classic drawing path.

#include <win32/types.h>

using HTHEME = HANDLE;

inline constexpr HRESULT E_THEME_NOT_ACTIVE = static_cast<HRESULT>(0x80070490);

BOOL IsThemeActive();
BOOL IsAppThemed();
// Always null, with the last error ERROR_NOT_SUPPORTED.
HTHEME OpenThemeData(HWND window, LPCWSTR classList);
HRESULT CloseThemeData(HTHEME theme);
HRESULT DrawThemeBackground(HTHEME theme, HDC dc, int part, int state, const RECT* rect, const RECT* clip);
HRESULT DrawThemeText(HTHEME theme, HDC dc, int part, int state, LPCWSTR text, int count, DWORD flags,
                      DWORD flags2, const RECT* rect);
BOOL IsThemeBackgroundPartiallyTransparent(HTHEME theme, int part, int state);
HRESULT GetThemeBackgroundContentRect(HTHEME theme, HDC dc, int part, int state, const RECT* bounds, RECT* content);
HRESULT GetThemeBackgroundExtent(HTHEME theme, HDC dc, int part, int state, const RECT* content, RECT* extent);
