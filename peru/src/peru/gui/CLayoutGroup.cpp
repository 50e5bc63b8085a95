/*
 * Holds one node of a layout tree: a rect, a size hint, a name, layout data, a parent link, an
 * ordered list of items and an optional layout. With a layout attached, the layout passes
 * (invalidate, update, finish, place, compute and adjust size) go to the layout, which has this
 * group as its client. Without one, they go to the items directly. Inserting and removing keep
 * each item's parent link in step with the list. The inner and outer conversion methods return
 * their input unchanged here.
 */
#include "peru/gui/CLayoutGroup.h"

#include "peru/cast.h"
#include "peru/createObject.h"
#include "updatePasses.h"

namespace peru::gui {

CLayoutGroup::CLayoutGroup(ILayoutGroup* parent, const P<ILayout>& layout,
                           const P<IBase>& layoutData)
    : m_name(null), m_parent(parent), m_layout(layout), m_layoutData(layoutData), m_items(10) {
    // The layout is told that this group is its client.
    if (m_layout) m_layout->setClient(this);
}

CLayoutGroup::~CLayoutGroup() {
    // dispose may already have detached the items; the flag keeps this from happening twice.
    if (!m_disposed) removeAllItems();
}

void CLayoutGroup::setName(const String& name) { m_name = name; }

String CLayoutGroup::getName() const { return m_name; }

// The setters only store the rect; nothing is laid out again until a layout pass runs.
void CLayoutGroup::setPosition(const CPoint& position) {
    m_rect.x = position.x;
    m_rect.y = position.y;
}

CPoint CLayoutGroup::getPosition() { return CPoint(m_rect.x, m_rect.y); }

void CLayoutGroup::setSize(const CSize& size) {
    m_rect.width = size.width;
    m_rect.height = size.height;
}

CSize CLayoutGroup::getSize() { return CSize(m_rect.width, m_rect.height); }

void CLayoutGroup::setRect(const CRect& rect) { m_rect = rect; }

CRect CLayoutGroup::getRect() { return m_rect; }

void CLayoutGroup::invalidateLayout() {
    if (P<ILayout> layout = m_layout) {
        layout->invalidateLayout();
    } else {
        // Without a layout, the call reaches each item directly.
        for (int i = 0; i < m_items.getCount(); ++i) P<ILayoutItem>(m_items[i])->invalidateLayout();
    }
    // Only the set flags are cleared; the hinted values stay.
    m_sizeHint.widthSet = false;
    m_sizeHint.heightSet = false;
}

bool CLayoutGroup::updateLayout(bool first) {
    // The layout's answer is returned as it is. Without a layout, every item is updated, and true
    // means at least one asked for another round.
    if (P<ILayout> layout = m_layout) return layout->updateLayout(first);
    bool again = false;
    for (int i = 0; i < m_items.getCount(); ++i) {
        if (P<ILayoutItem>(m_items[i])->updateLayout(first)) again = true;
    }
    return again;
}

void CLayoutGroup::finishLayout() {
    if (P<ILayout> layout = m_layout) {
        layout->finishLayout();
        return;
    }
    for (int i = 0; i < m_items.getCount(); ++i) P<ILayoutItem>(m_items[i])->finishLayout();
}

void CLayoutGroup::placeAt(const CPoint& position) {
    // The size comes from the current hint, not from the old rect.
    m_rect = CRect(position.x, position.y, m_sizeHint.width, m_sizeHint.height);
    if (P<ILayout> layout = m_layout) {
        layout->placeAt(toInnerPoint(position));
        return;
    }
    for (int i = 0; i < m_items.getCount(); ++i) {
        P<ILayoutItem> item = m_items[i];
        // Without a layout, each item is placed again at its own current position.
        item->placeAt(item->getPosition());
    }
}

void CLayoutGroup::setSizeHint(const CSizeHint& hint) {
    // The layout gets the inner hint while the group keeps the outer one.
    if (P<ILayout> layout = m_layout) layout->setSizeHint(toInnerHint(hint));
    m_sizeHint = hint;
}

CSizeHint CLayoutGroup::getSizeHint() { return m_sizeHint; }

CSizeHint CLayoutGroup::computeSizeHint(int kind) {
    CSizeHint hint;
    // Without a layout, a default hint is returned through toOuterHint.
    if (P<ILayout> layout = m_layout) hint = layout->computeSizeHint(kind);
    return toOuterHint(hint);
}

bool CLayoutGroup::hasDynamicSizeHint() { return m_layout && m_layout->hasDynamicSizeHint(); }

void CLayoutGroup::adjustSize(CSize& size) {
    // The size is converted inward, adjusted by the layout if there is one, and converted back
    // outward.
    CSizeHint hint = toInnerHint(CSizeHint(size));
    if (P<ILayout> layout = m_layout) layout->adjustSize(hint);
    size = toOuterHint(hint).getSize();
}

void CLayoutGroup::relayout() {
    if (P<ILayout> layout = m_layout) {
        // With a layout, arrange receives the group's rect in inner coordinates.
        const CPoint inner = toInnerPoint(getPosition());
        const CSize size = toInnerHint(CSizeHint(getSize())).getSize();
        layout->arrange(CRect(inner.x, inner.y, size.width, size.height));
        return;
    }
    // Without a layout, a full cycle runs: invalidate, set the hint from the current size, update
    // until settled, then place.
    invalidateLayout();
    setSizeHint(CSizeHint(getSize()));
    repeatUntilSettled("peru.gui.CLayoutGroup", [this] { return updateLayout(false); });
    placeAt(getPosition());
}

void CLayoutGroup::raise() {
    for (int i = 0; i < m_items.getCount(); ++i) P<ILayoutItem>(m_items[i])->raise();
}

void CLayoutGroup::setLayoutData(const P<IBase>& data) { m_layoutData = data; }

P<IBase> CLayoutGroup::getLayoutData() const { return m_layoutData; }

P<ILayoutGroup> CLayoutGroup::getParent() const { return m_parent; }

void CLayoutGroup::removeFromParent() {
    if (P<ILayoutGroup> parent = m_parent) parent->removeItem(this);
}

void CLayoutGroup::setParent(ILayoutGroup* parent) { m_parent = parent; }

ILayoutGroup* CLayoutGroup::detachFromParent(ILayoutGroup* parent) {
    // Only the named parent is cut, so a late detach from a former parent leaves a newer link
    // alone. The argument is returned unchanged.
    if (m_parent == parent) m_parent = nullptr;
    return parent;
}

void CLayoutGroup::setLayout(const P<ILayout>& layout) {
    // The old layout gives up its client before the new one is attached.
    if (m_layout) m_layout->setClient(nullptr);
    m_layout = layout;
    if (m_layout) m_layout->setClient(this);
}

P<ILayout> CLayoutGroup::getLayout() const { return m_layout; }

P<ILayoutGroup> CLayoutGroup::addGroup(const P<ILayout>& layout, const P<IBase>& layoutData,
                                       ILayoutItem* before) {
    P<CLayoutGroup> group = createObject<CLayoutGroup>(__FILE__, __LINE__, this, layout, layoutData);
    insertItem(P<ILayoutItem>(group), before);
    return P<ILayoutGroup>(group);
}

bool CLayoutGroup::dissolveGroup(ILayoutGroup* group, ILayoutGroup* target) {
    // Removing may drop the list's reference, the last one to the group.
    P<ILayoutGroup> dissolved = group;
    if (!dissolved || !removeItem(dissolved)) return false;
    ILayoutGroup* receiver = target ? target : this;
    const int count = dissolved->getItemCount();
    // Each item is appended to the receiver in order and takes the receiver as its parent.
    for (int i = 0; i < count; ++i) receiver->insertItem(dissolved->getItem(i), nullptr);
    return true;
}

void CLayoutGroup::insertItem(const P<ILayoutItem>& item, ILayoutItem* before) {
    if (!item) return;
    // If the before item is not in this group, the new item is appended at the end.
    const int found = before ? indexOf(before) : -1;
    const int index = found >= 0 ? found : m_items.getCount();
    // Copied first: the argument may be an element of this very list.
    P<ILayoutItem> inserted = item;
    m_items.insert(index, inserted);
    inserted->setParent(this);
}

bool CLayoutGroup::removeItem(ILayoutItem* item) {
    if (!item) return false;
    // The item is detached even if it turns out not to be in this list, as long as this group was
    // its parent.
    item->detachFromParent(this);
    const int index = indexOf(item);
    if (index < 0) return false;
    m_items.removeAt(index);
    return true;
}

void CLayoutGroup::removeAllItems() {
    for (int i = m_items.getCount() - 1; i >= 0; --i) {
        // The bound is checked again at each step in case detaching an item changes the list.
        if (i < m_items.getCount()) P<ILayoutItem>(m_items[i])->detachFromParent(this);
    }
    m_items.clear();
}

int CLayoutGroup::getItemCount() const { return m_items.getCount(); }

P<ILayoutItem> CLayoutGroup::getItem(int index) const {
    // An invalid index gives a null item.
    return m_items.isValidPosition(index) ? m_items[index] : P<ILayoutItem>();
}

P<ILayoutItem> CLayoutGroup::findItem(const String& name, bool recursive) const {
    for (int i = 0; i < m_items.getCount(); ++i) {
        // Direct items are checked first; only then does the search go into nested groups, in
        // order.
        if (m_items[i]->getName() == name) return m_items[i];
    }
    if (!recursive) return nullptr;
    for (int i = 0; i < m_items.getCount(); ++i) {
        P<ILayoutItem> item = m_items[i];
        if (auto* group = tryCast<ILayoutGroup>(item.get())) {
            if (P<ILayoutItem> found = group->findItem(name, true)) return found;
        }
    }
    return nullptr;
}

CSizeHint CLayoutGroup::toInnerHint(const CSizeHint& hint) { return hint; }

CSizeHint CLayoutGroup::toOuterHint(const CSizeHint& hint) { return hint; }

CPoint CLayoutGroup::toInnerPoint(const CPoint& point) { return point; }

void CLayoutGroup::dispose() {
    // Calling this again does nothing; the flag also stops the destructor from repeating the
    // removal.
    if (m_disposed) return;
    removeAllItems();
    m_disposed = true;
}

int CLayoutGroup::indexOf(const ILayoutItem* item) const {
    return m_items.findIf([item](const P<ILayoutItem>& entry) { return entry.get() == item; });
}

}  // namespace peru::gui
