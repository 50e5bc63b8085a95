#pragma once
// The Windows side of an audio device: which Windows audio API serves it.

#include <cstdint>

#include "peru/IBase.h"

namespace peru::media::win32 {

class IWin32AudioDevice : public virtual IBase {
public:
    static constexpr int32_t API_MMSYSTEM = 0;
    static constexpr int32_t API_DIRECTSHOW = 1;
    static constexpr int32_t API_WASAPI = 2;
    // Neither of them: every device on Linux.
    static constexpr int32_t API_OTHER = 3;

    virtual int32_t getApiKind() = 0;
};

} // namespace peru::media::win32
