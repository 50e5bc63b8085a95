#pragma once
// A file type with its perceived type (1 text, 2 image, 3 audio, 4 video,
// 5 compressed, 6 document, 7 system, 8 application; 0 unknown). Group entries
// stand for all the types of one perceived type.

#include <cstdint>

#include "peru/IFileType.h"

namespace peru::win32 {

class IWin32FileType : public virtual IFileType {
public:
    virtual bool isGroup() = 0;
    virtual int32_t getPerceivedType() = 0;
};

} // namespace peru::win32
