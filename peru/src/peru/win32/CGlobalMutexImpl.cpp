/*
 * Wraps a named global mutex entry opened in the constructor, which throws if no entry is
 * returned. lock waits with no deadline and throws on failure; tryLock waits until a deadline and
 * reports success.
 */
#include "peru/win32/CGlobalMutexImpl.h"

#include "GlobalMutexEntry.h"
#include "peru/CException.h"
#include "peru/wideTextTokens.h"

namespace peru::win32 {

namespace {

CException globalMutexError(const String& what, const String& name) {
    return CException(what + name, null);
}

} // namespace

CGlobalMutexImpl::CGlobalMutexImpl(const String& name)
    : m_name(name), m_entry(openGlobalMutexEntry(wideTextOf(name, false))) {
    if (!m_entry) throw globalMutexError("Error createing global mutex ", m_name);
}

CGlobalMutexImpl::~CGlobalMutexImpl() = default;

void CGlobalMutexImpl::lock() {
    if (!m_entry->acquire(nullptr)) {
        throw globalMutexError("Error locking global mutex ", m_name);
    }
}

void CGlobalMutexImpl::unlock() {
    m_entry->release();
}

bool CGlobalMutexImpl::tryLock(int32_t timeoutMilliseconds) {
    const auto deadline = GlobalMutexEntry::Clock::now() +
                          std::chrono::milliseconds(timeoutMilliseconds > 0 ? timeoutMilliseconds : 0);
    return m_entry->acquire(&deadline);
}

} // namespace peru::win32
