/*
 * Walks a list of engine objects that holds one reference of each non-null element, copied once by
 * the constructor into a CElements. Each walk keeps only its own position. Clones share the
 * CElements and start where the original stood, so the references last until the last walk lets
 * go.
 */
#include "core/CInterfaceEnum.h"

#include <new>

namespace vlmx::engine {

class CInterfaceEnum::CElements {
public:
    explicit CElements(const std::vector<IInterface*>& elements) {
        for (IInterface* element : elements) {
            if (!element)
                continue;
            element->AddRef();
            m_elements.push_back(element);
        }
    }
    ~CElements() {
        for (IInterface* element : m_elements)
            element->Release();
    }
    CElements(const CElements&) = delete;
    CElements& operator=(const CElements&) = delete;

    size_t size() const { return m_elements.size(); }
    IInterface* at(size_t index) const { return m_elements[index]; }

private:
    std::vector<IInterface*> m_elements;
};

CInterfaceEnum::CInterfaceEnum(const std::vector<IInterface*>& elements)
    : m_elements(std::make_shared<CElements>(elements)), m_position(0) {}

CInterfaceEnum::CInterfaceEnum(std::shared_ptr<CElements> elements, size_t position)
    : m_elements(std::move(elements)), m_position(position) {}

int32_t CInterfaceEnum::getCount() {
    return static_cast<int32_t>(m_elements->size());
}

bool CInterfaceEnum::hasMore() {
    return m_position < m_elements->size();
}

bool CInterfaceEnum::reset() {
    m_position = 0;
    return hasMore();
}

// Presets *out to null, then asks the element at the position for id and returns what its
// QueryInterface left there. The position moves on even when the element does not answer id.
void* CInterfaceEnum::next(int32_t id, void** out) {
    if (!out)
        return nullptr;
    *out = nullptr;
    if (!hasMore())
        return nullptr;
    m_elements->at(m_position++)->QueryInterface(id, out);
    return *out;
}

IEnum* CInterfaceEnum::clone() {
    return new (std::nothrow) CInterfaceEnum(m_elements, m_position);
}

}  // namespace vlmx::engine
