#pragma once
// A layout item that holds an ordered list of items (each with a reference)
// and, optionally, a layout algorithm.

#include "peru/gui/ILayout.h"
#include "peru/gui/ILayoutItem.h"

namespace peru::gui {

class ILayoutGroup : public virtual ILayoutItem {
public:
    virtual void setLayout(const P<ILayout>& layout) = 0;
    virtual P<ILayout> getLayout() const = 0;

    // A new sub-group inserted before the item (at the end for null).
    virtual P<ILayoutGroup> addGroup(const P<ILayout>& layout, const P<IBase>& layoutData,
                                     ILayoutItem* before) = 0;
    // Takes the sub-group out and moves its items to the target (this group
    // for null); false when the sub-group is not a direct item.
    virtual bool dissolveGroup(ILayoutGroup* group, ILayoutGroup* target) = 0;
    // Inserts before the item (at the end for null or an item not listed).
    virtual void insertItem(const P<ILayoutItem>& item, ILayoutItem* before) = 0;
    virtual bool removeItem(ILayoutItem* item) = 0;
    virtual void removeAllItems() = 0;
    virtual int getItemCount() const = 0;
    virtual P<ILayoutItem> getItem(int index) const = 0;
    // Direct items first, then (recursive) the items of sub-groups in order.
    virtual P<ILayoutItem> findItem(const String& name, bool recursive) const = 0;
};

}  // namespace peru::gui
