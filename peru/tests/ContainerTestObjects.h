#pragma once
// Small framework objects for the container tests: a comparable integer box
// that counts its destructions, a plain object that is not comparable, and
// an enumerator over a fixed list that answers a chosen count.

#include <string>
#include <vector>

#include "peru/CEndOfEnumError.h"
#include "peru/CObject.h"
#include "peru/IComparable.h"
#include "peru/IEnum.h"
#include "peru/P.h"
#include "peru/String.h"
#include "peru/cast.h"
#include "peru/createObject.h"
#include "peru/stringConv.h"

namespace peru::test {

class CBox : public CObject, public IComparable {
public:
    explicit CBox(int value, int* destroyed = nullptr) : m_value(value), m_destroyed(destroyed) {}
    ~CBox() override {
        if (m_destroyed) ++*m_destroyed;
    }
    int compareTo(const IBase* other) const override {
        int otherValue = cast<CBox>(other)->m_value;
        return m_value < otherValue ? -1 : m_value > otherValue ? 1 : 0;
    }
    int value() const { return m_value; }

private:
    int m_value;
    int* m_destroyed;
};

class CPlain : public CObject {};

inline P<CBox> box(int value, int* destroyed = nullptr) {
    return createObject<CBox>(__FILE__, __LINE__, value, destroyed);
}

// The box values of a sequence of elements; a null element reads as -1.
template <class Container>
std::vector<int> valuesOf(const Container& array) {
    std::vector<int> values;
    for (int i = 0; i < array.getSize(); ++i) {
        auto* element = array.get(i);
        values.push_back(element ? cast<CBox>(element)->value() : -1);
    }
    return values;
}

// Yields the given elements; getCount answers the real count or -1.
class CListEnum : public CObject, public IEnum {
public:
    CListEnum(std::vector<P<IBase>> elements, bool countKnown, int countAnswer = -2)
        : m_elements(std::move(elements)),
          m_count(countAnswer != -2 ? countAnswer : countKnown ? int(m_elements.size()) : -1) {}

    bool hasMoreElements() override { return m_position < m_elements.size(); }
    int getCount() override { return m_count; }
    PC<IBase> nextConst() override { return next(); }
    void reset() override { m_position = 0; }
    P<IBase> next() override {
        if (!hasMoreElements()) throw CEndOfEnumError(this);
        return m_elements[m_position++];
    }

private:
    std::vector<P<IBase>> m_elements;
    int m_count;
    size_t m_position = 0;
};

inline P<CListEnum> listEnum(std::vector<P<IBase>> elements, bool countKnown = true,
                             int countAnswer = -2) {
    return createObject<CListEnum>(__FILE__, __LINE__, std::move(elements), countKnown, countAnswer);
}

// The values a const enumerator yields until its end (boxes; null reads -1).
inline std::vector<int> drain(IConstEnum* elements) {
    std::vector<int> values;
    while (elements->hasMoreElements()) {
        PC<IBase> element = elements->nextConst();
        values.push_back(element ? cast<CBox>(element.get())->value() : -1);
    }
    return values;
}

inline std::string utf8(const String& text) {
    return static_cast<const char*>(toUTF8String(text).getData());
}

} // namespace peru::test
