#pragma once
// A pluggable layout algorithm of a layout group. The system has none; a
// group without one passes each layout pass on to its items. Every size and
// point the group hands to its layout is in the group's inner form.

#include "peru/IBase.h"
#include "peru/gui/CPoint.h"
#include "peru/gui/CRect.h"
#include "peru/gui/CSizeHint.h"

namespace peru::gui {

class ILayoutClient;

class ILayout : public virtual IBase {
public:
    // Null detaches the layout from its group.
    virtual void setClient(ILayoutClient* client) = 0;
    virtual void invalidateLayout() = 0;
    virtual bool updateLayout(bool first) = 0;
    virtual void finishLayout() = 0;
    virtual void placeAt(const CPoint& position) = 0;
    virtual void setSizeHint(const CSizeHint& hint) = 0;
    virtual CSizeHint computeSizeHint(int kind) = 0;
    virtual bool hasDynamicSizeHint() = 0;
    virtual void adjustSize(CSizeHint& hint) = 0;
    virtual void arrange(const CRect& rect) = 0;
};

}  // namespace peru::gui
