#pragma once
// What the two multi-enumerators share: the chain of parts, the lazy advance
// to the next part with elements, the total count and the building state.
// TEnum is the interface of the parts and of the multi-enumerator itself.

#include "peru/CArray.h"
#include "peru/CEndOfEnumError.h"
#include "peru/CInvalidObjectStateError.h"
#include "peru/CObject.h"
#include "peru/IArray.h"
#include "peru/cast.h"

namespace peru {

template <class TEnum>
class TMultiEnumBase : public CObject, public TEnum {
public:
    bool hasMoreElements() override {
        m_started = true;
        advance();
        return bool(m_current);
    }
    // The sum of the parts' counts, or -1 when any part's count is unknown.
    int getCount() override {
        m_started = true;
        return m_totalCount;
    }
    // Starts again from the first part; parts already read to their end stay there.
    void reset() override {
        m_started = true;
        m_position = 0;
        m_current = nullptr;
    }

protected:
    explicit TMultiEnumBase(const char* creator)
        : m_parts(CArray::create(creator, __LINE__, 10)) {}

    // Appends a part; a null part is ignored. Throws CInvalidObjectStateError
    // with stateDescription once any enumeration operation has been called.
    void addPart(const P<TEnum>& part, const char* stateDescription) {
        if (m_started) throw CInvalidObjectStateError(String(stateDescription), this);
        if (!part) return;
        m_parts->add(part);
        const int count = part->getCount();
        if (count < 0) {
            m_totalCount = -1;
        } else if (m_totalCount != -1) {
            m_totalCount += count;
        }
    }

    // The part that yields the next element; throws CEndOfEnumError past the end.
    TEnum& currentPart() {
        m_started = true;
        advance();
        if (!m_current) throw CEndOfEnumError(this);
        return *m_current;
    }

private:
    void advance() {
        if (m_current && !m_current->hasMoreElements()) {
            m_current = nullptr;
            ++m_position;
        }
        while (!m_current && m_position < m_parts->getSize()) {
            m_current = cast<TEnum>(m_parts->get(m_position));
            if (m_current && m_current->hasMoreElements()) return;
            m_current = nullptr;
            ++m_position;
        }
    }

    P<IArray> m_parts;
    P<TEnum> m_current;
    int m_position = 0;
    int m_totalCount = 0;
    bool m_started = false;
};

} // namespace peru
