/*
 * Builds the error for an object used in a state that does not allow the call, and keeps the
 * description of that state.
 */
#include "peru/CInvalidObjectStateError.h"

namespace peru {

CInvalidObjectStateError::CInvalidObjectStateError(const String& stateDescription,
                                                   const IBase* object,
                                                   const std::type_info* type)
    : CObjectError(object, type), m_stateDescription(stateDescription) {
    // For example: "The object is in an invalid state (<object>): The sub-store was removed."
    setMessage(String("The object is in an invalid state (") + getObjectDescription() +
               "): " + stateDescription + ".");
}

} // namespace peru
