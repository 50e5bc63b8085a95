#pragma once
// Progress of copying or moving one file: the bytes done and the total bytes.
// Answering false asks a copy to stop (callers that cannot stop ignore it).

#include <cstdint>

#include "peru/IBase.h"

namespace peru {

class ICopyFileProgessListener : public virtual IBase {
public:
    virtual bool onProgress(int64_t done, int64_t total) = 0;
};

} // namespace peru
