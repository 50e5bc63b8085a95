/*
 * Holds three millisecond times and turns each into a CDateTime, read as UTC or as local time
 * according to the flag given at construction.
 */
#include "peru/CFileTimes.h"

namespace peru {

CFileTimes::CFileTimes(int64_t creation, int64_t lastAccess, int64_t lastWrite, bool utc)
    : m_creation(creation), m_lastAccess(lastAccess), m_lastWrite(lastWrite), m_utc(utc) {}

CDateTime CFileTimes::getCreationTime() const { return toDateTime(m_creation); }

CDateTime CFileTimes::getLastAccessTime() const { return toDateTime(m_lastAccess); }

CDateTime CFileTimes::getLastWriteTime() const { return toDateTime(m_lastWrite); }

// All three getters share this one conversion.
CDateTime CFileTimes::toDateTime(int64_t millis) const {
    return m_utc ? CDateTime::fromUTCMillis(millis) : CDateTime::fromLocalMillis(millis);
}

} // namespace peru
