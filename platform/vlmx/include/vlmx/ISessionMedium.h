#pragma once
#include "vlmx/IInterface.h"

namespace vlmx {

class IReadStream;

// What a file system asks of a medium in a drive: whether it holds sessions
// already, where the area of the session to open or write starts, and the
// bytes of its last session. No caller names this interface by number; the
// id is the engine's own.
class ISessionMedium : public IInterface {
public:
    static constexpr int32_t kId = 30003;

    // True when the medium holds at least one closed session.
    virtual bool hasSession() = 0;  // op1
    // The sector at which the session area starts: the last session's first
    // sector when there is one, else the first sector a new session gets.
    virtual int32_t getSessionStartSector() = 0;  // op2
    // A read stream whose byte 0 is the last session's first sector (one
    // reference), or null.
    virtual IReadStream* createLastSessionStream() = 0;  // op3

protected:
    virtual ~ISessionMedium() = default;
};

}  // namespace vlmx
