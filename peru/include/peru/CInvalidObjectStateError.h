#pragma once
// An operation called while the object is in a state that does not allow it.

#include <typeinfo>

#include "peru/CObjectError.h"

namespace peru {

class CInvalidObjectStateError : public CObjectError {
public:
    CInvalidObjectStateError(const String& stateDescription = String(),
                             const IBase* object = nullptr,
                             const std::type_info* type = nullptr);

    String getStateDescription() const { return m_stateDescription; }

private:
    String m_stateDescription;
};

} // namespace peru
