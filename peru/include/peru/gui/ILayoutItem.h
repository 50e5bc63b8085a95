#pragma once
// Anything the layout can place: a name, a rectangle, a size hint, the
// layout passes, an opaque layout-data object for the group that holds it and
// a link to that group (held without a reference).

#include "peru/IBase.h"
#include "peru/P.h"
#include "peru/String.h"
#include "peru/gui/CPoint.h"
#include "peru/gui/CRect.h"
#include "peru/gui/CSize.h"
#include "peru/gui/CSizeHint.h"

namespace peru::gui {

class ILayoutGroup;

class ILayoutItem : public virtual IBase {
public:
    virtual void setName(const String& name) = 0;
    virtual String getName() const = 0;

    virtual void setPosition(const CPoint& position) = 0;
    virtual CPoint getPosition() = 0;
    virtual void setSize(const CSize& size) = 0;
    virtual CSize getSize() = 0;
    virtual void setRect(const CRect& rect) = 0;
    virtual CRect getRect() = 0;

    // The layout passes.
    virtual void invalidateLayout() = 0;
    // True when the pass wants another one.
    virtual bool updateLayout(bool first) = 0;
    virtual void finishLayout() = 0;
    virtual void placeAt(const CPoint& position) = 0;

    virtual void setSizeHint(const CSizeHint& hint) = 0;
    virtual CSizeHint getSizeHint() = 0;
    // Kinds 0, 1 and 2 occur; the item passes the kind on unchanged.
    virtual CSizeHint computeSizeHint(int kind) = 0;
    virtual bool hasDynamicSizeHint() = 0;
    virtual void adjustSize(CSize& size) = 0;
    virtual void relayout() = 0;
    virtual void raise() = 0;

    virtual void setLayoutData(const P<IBase>& data) = 0;
    virtual P<IBase> getLayoutData() const = 0;

    virtual P<ILayoutGroup> getParent() const = 0;
    virtual void removeFromParent() = 0;
    // Stored without a reference.
    virtual void setParent(ILayoutGroup* parent) = 0;
    // Clears the parent only when it is that group; returns the group.
    virtual ILayoutGroup* detachFromParent(ILayoutGroup* parent) = 0;
};

}  // namespace peru::gui
