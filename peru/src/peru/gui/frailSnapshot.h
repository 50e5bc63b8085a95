#pragma once
// A snapshot of a listener list: the entries with their strong flags as they
// are now, unaffected by later changes of the list.

#include "peru/CFrailArrayTemplateBase.h"

namespace peru::gui {

P<IFrailEnum> frailSnapshot(const CFrailArrayTemplateBase& list);

}  // namespace peru::gui
