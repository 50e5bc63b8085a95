#pragma once
// The view of a group's item list that a layout algorithm works on.

#include "peru/IBase.h"
#include "peru/P.h"

namespace peru::gui {

class ILayoutItem;

class ILayoutClient : public virtual IBase {
public:
    virtual int getItemCount() const = 0;
    // index from 0 to getItemCount() - 1.
    virtual P<ILayoutItem> getItem(int index) const = 0;
};

}  // namespace peru::gui
