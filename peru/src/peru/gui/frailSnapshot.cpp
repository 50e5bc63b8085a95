/*
 * Copies each entry of the list, with its strong flag, into new storage and enumerates that copy,
 * so the list can change while callers iterate.
 */
#include "frailSnapshot.h"

#include "peru/createObject.h"

namespace peru::gui {

P<IFrailEnum> frailSnapshot(const CFrailArrayTemplateBase& list) {
    P<CFrailArrayTemplateBase::Storage> copy =
        createObject<CFrailArrayTemplateBase::Storage>(__FILE__, __LINE__, 10);
    for (int i = 0; i < list.getCount(); ++i) {
        copy->add(PFrail<IBase>(list.getEntry(i), list.isEntryStrong(i)));
    }
    return createObject<CFrailArrayTemplateBase::CFrailEnum>(__FILE__, __LINE__, copy);
}

}  // namespace peru::gui
