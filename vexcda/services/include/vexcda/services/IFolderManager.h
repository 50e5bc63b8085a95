#pragma once
// The path manager as the disc-writing engine sees it: the engine keeps one
// reference to it for its run (handed over with VLMX_CreateManagerEx) and
// asks it for the program's folders.

#include <cstdint>

#include "vlmx/IInterface.h"

class IFolderManager : public vlmx::IInterface {
public:
    // The folder (folder id, location kind) as UTF-16 with a trailing "/"
    // into buffer (capacity in code units, terminator included); answers the
    // length without the terminator, or -1 when the folder is unknown or does
    // not fit.
    virtual int32_t getFolder(int32_t folderId, int32_t locationKind, char16_t* buffer, int32_t capacity) = 0;  // op1

protected:
    ~IFolderManager() = default;
};
