#pragma once
#include <cstdint>

#include "vlmx/IInterface.h"

namespace vlmx {

// The disc a write job records, as the drive layer asks it: whether the job
// finalizes it, which session is its last and its kind. No caller names this
// interface by number; the id is the engine's own.
class IWriteDisc : public IInterface {
public:
    static constexpr int32_t kId = 30007;

    // True when the disc is to be finalized (no session may follow).
    virtual bool isToBeFinalized() = 0;  // op1
    // The number of the disc's last session in this job.
    virtual int32_t getLastSessionNumber() = 0;  // op2
    // 32 for a CD-ROM XA disc, 0 otherwise.
    virtual int32_t getDiscKind() = 0;  // op3

protected:
    virtual ~IWriteDisc() = default;
};

}  // namespace vlmx
