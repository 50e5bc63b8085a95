#pragma once
// The time stamps of a file as reported by a file system. Without the utc
// flag the calendar getters read the milliseconds as the computer's local
// time; file systems pass their microsecond times divided by 1000.

#include <cstdint>

#include "peru/CObject.h"
#include "peru/IFileTimes.h"

namespace peru {

class CFileTimes : public CObject, public virtual IFileTimes {
public:
    CFileTimes(int64_t creation, int64_t lastAccess, int64_t lastWrite, bool utc);

    CDateTime getCreationTime() const override;
    CDateTime getLastAccessTime() const override;
    CDateTime getLastWriteTime() const override;
    int64_t getCreationTimeMillis() const override { return m_creation; }
    int64_t getLastAccessTimeMillis() const override { return m_lastAccess; }
    int64_t getLastWriteTimeMillis() const override { return m_lastWrite; }

private:
    CDateTime toDateTime(int64_t millis) const;

    int64_t m_creation;
    int64_t m_lastAccess;
    int64_t m_lastWrite;
    bool m_utc;
};

} // namespace peru
