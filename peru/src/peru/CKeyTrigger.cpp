/*
 * Holds a named key trigger that can be enabled and disabled. The constructor splits a
 * comma-separated list into parsed CKeyCombination objects, which it keeps in order, and can
 * register one callback. The trigger manager reads the combinations by index to match steps and
 * calls the callback list when the sequence completes.
 */
#include "peru/CKeyTrigger.h"

#include "peru/CKeyCombination.h"
#include "peru/IString.h"
#include "peru/cast.h"
#include "peru/createObject.h"

namespace peru {

CKeyTrigger::CKeyTrigger(const String& name, const String& combinations,
                         CKeyTriggerCallbackList::Function function, void* target,
                         IBase* keepAlive, bool ownsKeepAlive)
    : m_name(name), m_combinations(CArray::create("CKeyTrigger", __LINE__, 10)) {
    // An empty list leaves the trigger with no combinations. A piece that fails to parse throws
    // from CKeyCombination and aborts construction.
    if (!combinations->isEmpty()) {
        // A "," at the very end leaves a last, empty piece, which fails to parse.
        StringPos cursor = StringPos::BEGIN;
        while (!cursor.isEnd()) {
            const String piece(combinations->nextToken(cursor, ","));
            m_combinations->add(createObject<CKeyCombination>("CKeyTrigger", __LINE__, piece).get());
        }
    }
    // A null function registers nothing, so the callback list stays empty.
    if (function) m_callbacks.add(function, target, keepAlive, ownsKeepAlive);
}

String CKeyTrigger::getName() const {
    return m_name;
}

void CKeyTrigger::setEnabled(bool enabled) {
    m_enabled = enabled;
}

bool CKeyTrigger::isEnabled() const {
    return m_enabled;
}

int CKeyTrigger::getCombinationCount() const {
    return m_combinations->getSize();
}

P<IKeyCombination> CKeyTrigger::getCombination(int index) const {
    return P<IKeyCombination>(tryCast<IKeyCombination>(m_combinations->get(index)));
}

int64_t CKeyTrigger::getTimeout() const {
    return m_timeout;
}

CKeyTriggerCallbackList& CKeyTrigger::getCallbacks() {
    return m_callbacks;
}

} // namespace peru
