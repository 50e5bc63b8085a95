#pragma once
// The shell's numbers of special folders (CSIDL values), as getSpecialFolderURI
// and the stored settings of older versions use them.

#include <cstdint>

namespace peru::win32 {

inline constexpr int32_t CSIDL_DESKTOP = 0x00;
inline constexpr int32_t CSIDL_PERSONAL = 0x05;
inline constexpr int32_t CSIDL_STARTUP = 0x07;
inline constexpr int32_t CSIDL_BITBUCKET = 0x0a;
inline constexpr int32_t CSIDL_MYMUSIC = 0x0d;
inline constexpr int32_t CSIDL_MYVIDEO = 0x0e;
inline constexpr int32_t CSIDL_DESKTOPDIRECTORY = 0x10;
inline constexpr int32_t CSIDL_DRIVES = 0x11;
inline constexpr int32_t CSIDL_NETWORK = 0x12;
inline constexpr int32_t CSIDL_TEMPLATES = 0x15;
inline constexpr int32_t CSIDL_APPDATA = 0x1a;
inline constexpr int32_t CSIDL_LOCAL_APPDATA = 0x1c;
inline constexpr int32_t CSIDL_INTERNET_CACHE = 0x20;
inline constexpr int32_t CSIDL_COMMON_APPDATA = 0x23;
inline constexpr int32_t CSIDL_WINDOWS = 0x24;
inline constexpr int32_t CSIDL_SYSTEM = 0x25;
inline constexpr int32_t CSIDL_MYPICTURES = 0x27;
inline constexpr int32_t CSIDL_PROFILE = 0x28;
inline constexpr int32_t CSIDL_COMMON_DOCUMENTS = 0x2e;
inline constexpr int32_t CSIDL_COMMON_MUSIC = 0x35;
inline constexpr int32_t CSIDL_COMMON_PICTURES = 0x36;
inline constexpr int32_t CSIDL_COMMON_VIDEO = 0x37;
inline constexpr int32_t CSIDL_CDBURN_AREA = 0x3b;
// Bits above the folder number ask for creation and the like; we ignore them.
inline constexpr int32_t CSIDL_FLAG_MASK = 0xFF00;

} // namespace peru::win32
