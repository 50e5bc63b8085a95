/*
 * Maps keys to localized texts in a table guarded by a mutex, and on a miss asks an optional
 * fallback localizer. A thread-local chain of lookup frames records which localizers are inside
 * localize on the current thread. A localizer reached again through a cycle of fallbacks answers
 * with the default text instead of recursing. The global instance is created on first use, and the
 * free localize function asks it.
 */
#include "peru/CStringLocalizer.h"

#include "peru/CMutexLock.h"
#include "peru/createObject.h"

namespace peru {

namespace {

// The localizers whose localize runs on this thread, innermost first.
struct LookupFrame {
    const IStringLocalizer* localizer;
    const LookupFrame* outer;
};

thread_local const LookupFrame* t_lookups = nullptr;

bool isBeingAsked(const IStringLocalizer* localizer) {
    for (const LookupFrame* frame = t_lookups; frame; frame = frame->outer) {
        if (frame->localizer == localizer) return true;
    }
    return false;
}

class CLookupScope {
public:
    // Each scope puts its frame on top of the thread's chain and takes it off in its destructor,
    // also when an exception leaves the scope, so the chain follows the call stack.
    explicit CLookupScope(const IStringLocalizer* localizer) : m_frame{localizer, t_lookups} {
        t_lookups = &m_frame;
    }
    ~CLookupScope() { t_lookups = m_frame.outer; }
    CLookupScope(const CLookupScope&) = delete;
    CLookupScope& operator=(const CLookupScope&) = delete;

private:
    LookupFrame m_frame;
};

} // namespace

CStringLocalizer::CStringLocalizer() : m_texts(true), m_lock(createMutex()) {}

CStringLocalizer::~CStringLocalizer() = default;

void CStringLocalizer::clear() {
    CMutexLock lock(m_lock);
    m_texts.clear();
}

void CStringLocalizer::setFallback(IStringLocalizer* fallback) {
    CMutexLock lock(m_lock);
    m_fallback = fallback;
}

void CStringLocalizer::setText(const String& key, const String& text) {
    CMutexLock lock(m_lock);
    m_texts.setString(key, text);
}

String CStringLocalizer::localize(const String& key, const String& defaultText) {
    // Example: if A falls back to B and B falls back to A, a lookup A→B→A finds A already on the
    // chain and returns the default.
    if (isBeingAsked(this)) return defaultText;
    CLookupScope scope(this);
    P<IStringLocalizer> fallback;
    {
        CMutexLock lock(m_lock);
        String text = m_texts.getString(key, null);
        // A null result means the key has no text here.
        if (!text->isNull()) return text;
        // The fallback is copied under the lock and asked after the lock is released, so its
        // lookup never runs while this mutex is held.
        fallback = m_fallback;
    }
    if (!fallback) return defaultText;
    return fallback->localize(key, defaultText);
}

template <>
P<IStringLocalizer>& createGlobalObject<IStringLocalizer>(P<IStringLocalizer>& object) {
    object = createObject<CStringLocalizer>("CGlobalObjFactory", 56);
    return object;
}

String localize(const String& key, const String& defaultText) {
    return getGlobalObject<IStringLocalizer>()->localize(key, defaultText);
}

} // namespace peru
