#pragma once
// Resources by module and numeric id or name: dialog templates (C++ tables,
// see win32/dialog.h), strings, icons and bitmaps as PNG files, accelerator
// tables and menus as data. The program registers its own under
// GetModuleHandleW(nullptr) at start-up; the Load* functions and the dialog
// manager read them back. Names compare without case; "#101" names id 101.

#include <string>
#include <vector>

#include <win32/dialog.h>
#include <win32/types.h>
#include <win32/winuser.h>

namespace win32::resources {

struct MenuItem {
    UINT id;
    std::u16string text;
    UINT flags;
    std::vector<MenuItem> items;
};

// The template is not copied: it must outlive its registration (a static table).
void addDialog(HMODULE module, LPCWSTR name, const DialogTemplate& dialogTemplate);
void addString(HMODULE module, UINT id, std::u16string text);
void addIconFile(HMODULE module, LPCWSTR name, std::string pngPath);
void addBitmapFile(HMODULE module, LPCWSTR name, std::string pngPath);
void addAccelerators(HMODULE module, LPCWSTR name, std::vector<ACCEL> entries);
void addMenu(HMODULE module, LPCWSTR name, std::vector<MenuItem> items);
// Forgets everything registered for the module.
void removeModule(HMODULE module);

const DialogTemplate* findDialog(HMODULE module, LPCWSTR name);
const std::vector<MenuItem>* findMenu(HMODULE module, LPCWSTR name);

} // namespace win32::resources

inline constexpr UINT LR_DEFAULTCOLOR = 0x00000000;
inline constexpr UINT LR_LOADFROMFILE = 0x00000010;
inline constexpr UINT LR_DEFAULTSIZE = 0x00000040;
inline constexpr UINT LR_SHARED = 0x00008000;

// With maxCount 0 the buffer receives a pointer to the read-only text.
int LoadStringW(HINSTANCE instance, UINT id, LPWSTR buffer, int maxCount);
// A null instance gives the system icons (IDI_*); icons come at SM_CXICON.
HICON LoadIconW(HINSTANCE instance, LPCWSTR name);
// IMAGE_ICON or IMAGE_BITMAP; a size of 0 takes SM_CXICON / SM_CXSMICON
// with LR_DEFAULTSIZE, else the image's own; LR_LOADFROMFILE reads a PNG
// file named by name.
HANDLE LoadImageW(HINSTANCE instance, LPCWSTR name, UINT type, int width, int height, UINT flags);
HBITMAP LoadBitmapW(HINSTANCE instance, LPCWSTR name);
HACCEL LoadAcceleratorsW(HINSTANCE instance, LPCWSTR name);
