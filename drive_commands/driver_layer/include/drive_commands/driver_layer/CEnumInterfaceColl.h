#pragma once
// An engine enumeration (vlmx::IEnum) over a run of element pointers that it
// does not own: it walks [begin, end) and keeps an owner alive, the holder
// whose array it walks. Clones are made this way, so that a clone stays
// usable after the enumeration it was made from is released.

#include <cstdint>
#include <new>

#include "disc_filesystems/engine/CInterface_Impl.h"
#include "vlmx/IEnum.h"

namespace drive_commands {

template <class Element>
class CEnumInterfaceColl : public vlmx::CInterface_Impl<vlmx::IEnum, vlmx::IEnum::kId> {
public:
    // Takes one reference on the owner (may be null).
    CEnumInterfaceColl(Element* const* begin, Element* const* end, Element* const* current, vlmx::IInterface* owner)
        : m_begin(begin), m_end(end), m_current(current), m_owner(owner) {
        if (m_owner)
            m_owner->AddRef();
    }

    int32_t getCount() override { return static_cast<int32_t>(m_end - m_begin); }
    bool hasMore() override { return m_current != m_end; }
    bool reset() override {
        m_current = m_begin;
        return hasMore();
    }
    // The current element asked for the id; the walk moves on even when the
    // element lacks the interface.
    void* next(int32_t id, void** out) override {
        void* answer = nullptr;
        if (m_current != m_end) {
            if (!(*m_current)->QueryInterface(id, &answer))
                answer = nullptr;
            ++m_current;
        }
        if (out)
            *out = answer;
        return answer;
    }
    vlmx::IEnum* clone() override {
        vlmx::IInterface* owner = m_owner ? m_owner : static_cast<vlmx::IEnum*>(this);
        return new (std::nothrow) CEnumInterfaceColl(m_begin, m_end, m_current, owner);
    }

protected:
    ~CEnumInterfaceColl() override {
        if (m_owner)
            m_owner->Release();
    }
    // For the holder, which sets the run once its array is filled.
    void setRun(Element* const* begin, Element* const* end) {
        m_begin = begin;
        m_end = end;
        m_current = begin;
    }

private:
    Element* const* m_begin;
    Element* const* m_end;
    Element* const* m_current;
    vlmx::IInterface* m_owner;
};

}  // namespace drive_commands
