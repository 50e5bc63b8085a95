#pragma once
// Shell item identifier lists: a chain of length-prefixed items ended by a
// zero length, as the shell namespace stores them.

#include <win32/types.h>

#pragma pack(push, 1)
struct SHITEMID {
    WORD cb;
    BYTE abID[1];
};
struct ITEMIDLIST {
    SHITEMID mkid;
};
#pragma pack(pop)

using LPITEMIDLIST = ITEMIDLIST*;
using LPCITEMIDLIST = const ITEMIDLIST*;

struct IShellFolder;
