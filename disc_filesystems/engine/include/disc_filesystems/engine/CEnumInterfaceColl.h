#pragma once
#include <cstdint>
#include <iterator>
#include <vector>

#include "disc_filesystems/engine/CInterface_Impl.h"
#include "vlmx/IEnum.h"

namespace vlmx {

// The engine enumerator over a range of engine objects that someone else
// owns: the keeper (may be null) is held for the enumerator's life, so the
// range stays valid; clones share the range and the keeper. next asks the
// current element for the id and moves on; at the end it answers null and
// stays there.
template <class Iterator>
class CEnumInterfaceColl : public CInterface_Impl<IEnum, IEnum::kId, IInterface> {
public:
    CEnumInterfaceColl(Iterator begin, Iterator end, Iterator current, IInterface* keeper)
        : m_begin(begin), m_end(end), m_current(current),
          m_count(static_cast<int32_t>(std::distance(begin, end))), m_keeper(keeper)
    {
        if (m_keeper)
            m_keeper->AddRef();
    }

    int32_t getCount() override { return m_count; }

    bool hasMore() override { return m_current != m_end; }

    bool reset() override
    {
        m_current = m_begin;
        return hasMore();
    }

    void* next(int32_t id, void** out) override
    {
        if (!out)
            return nullptr;
        *out = nullptr;
        if (m_current == m_end)
            return nullptr;
        (*m_current)->QueryInterface(id, out);
        ++m_current;
        return *out;
    }

    IEnum* clone() override { return new CEnumInterfaceColl(m_begin, m_end, m_current, cloneKeeper()); }

protected:
    ~CEnumInterfaceColl() override
    {
        if (m_keeper)
            m_keeper->Release();
    }

    // What keeps the elements alive for a clone.
    virtual IInterface* cloneKeeper() { return m_keeper; }

private:
    Iterator m_begin;
    Iterator m_end;
    Iterator m_current;
    int32_t m_count;
    IInterface* m_keeper;
};

namespace detail {
// Holds the elements before the enumerator's range is made of them; a null
// element, which next could not ask, is left out.
template <class Element>
struct CElementStore {
    explicit CElementStore(const std::vector<Element*>& given)
    {
        for (Element* element : given) {
            if (element)
                elements.push_back(element);
        }
    }
    std::vector<Element*> elements;
};
}  // namespace detail

// An enumerator that owns its elements: it takes one reference of each
// (null elements are left out) and releases each once when it goes; its
// clones keep it alive.
template <class Element>
class CEnumInterfaceCollHolder : private detail::CElementStore<Element>,
                                 public CEnumInterfaceColl<typename std::vector<Element*>::const_iterator> {
    using Store = detail::CElementStore<Element>;
    using Base = CEnumInterfaceColl<typename std::vector<Element*>::const_iterator>;

public:
    explicit CEnumInterfaceCollHolder(const std::vector<Element*>& elements)
        : Store(elements), Base(Store::elements.cbegin(), Store::elements.cend(), Store::elements.cbegin(), nullptr)
    {
        for (Element* element : Store::elements)
            element->AddRef();
    }

protected:
    ~CEnumInterfaceCollHolder() override
    {
        for (Element* element : Store::elements)
            element->Release();
    }

    IInterface* cloneKeeper() override { return this; }
};

}  // namespace vlmx
