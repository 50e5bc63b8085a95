#pragma once
// An engine enumeration that owns its array: it copies the caller's element
// pointers and holds one reference on each, so the caller may release its
// own. Results of the medium operations that list things (write speeds,
// formats) are handed out as one of these.

#include <vector>

#include "drive_commands/driver_layer/CEnumInterfaceColl.h"

namespace drive_commands {

template <class Element>
class CEnumInterfaceCollHolder : public CEnumInterfaceColl<Element> {
public:
    CEnumInterfaceCollHolder(const std::vector<Element*>& elements, vlmx::IInterface* owner)
        : CEnumInterfaceColl<Element>(nullptr, nullptr, nullptr, owner), m_elements(elements) {
        for (Element* element : m_elements)
            element->AddRef();
        this->setRun(m_elements.data(), m_elements.data() + m_elements.size());
    }

protected:
    ~CEnumInterfaceCollHolder() override {
        for (Element* element : m_elements)
            element->Release();
    }

private:
    std::vector<Element*> m_elements;
};

}  // namespace drive_commands
