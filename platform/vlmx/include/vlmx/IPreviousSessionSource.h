#pragma once
#include "vlmx/IInterface.h"

namespace vlmx {

class IReadStream;

// The sessions already on a medium, as an appended session needs them: the
// areas they occupy, the previous session's ISO volume descriptors and where
// its UDF structures and disc-information record lie. No caller names this
// interface by number; the id is the engine's own.
class IPreviousSessionSource : public IInterface {
public:
    static constexpr int32_t kId = 30002;

    virtual int32_t getAreaCount() = 0;  // op1
    // Kinds 1, 3 and 5 need no reservation.
    virtual int32_t getAreaKind(int32_t index) = 0;  // op2
    virtual int64_t getAreaStart(int32_t index) = 0;  // op3
    // In blocks.
    virtual int64_t getAreaLength(int32_t index) = 0;  // op4
    // Handed to the UDF layout as its predecessor location; negative counts
    // as 0.
    virtual int64_t getBaseValue() = 0;  // op5
    // The previous session's ISO volume descriptor set; data stays the
    // source's.
    virtual const void* getDescriptorData() = 0;  // op6
    virtual int64_t getDescriptorDataSize() = 0;  // op7
    virtual int64_t getUdfLocation() = 0;  // op8
    virtual int64_t getDiscInfoLocation() = 0;  // op9
    // A read stream over the previous disc-information record (one
    // reference), or null when there is none.
    virtual IReadStream* createDiscInfoStream() = 0;  // op10

protected:
    virtual ~IPreviousSessionSource() = default;
};

}  // namespace vlmx
