#pragma once
// The plain layout group: an item list with an optional layout. It is the
// base of every window and serves on its own as an invisible sub-group. A
// group owns its items; an item never owns its group, and every path that
// takes an item out clears the item's parent link first.

#include "peru/CObject.h"
#include "peru/TCleaningSimpleArray.h"
#include "peru/gui/ILayoutClient.h"
#include "peru/gui/ILayoutGroup.h"

namespace peru::gui {

class CLayoutGroup : public CObject, public virtual ILayoutGroup, public virtual ILayoutClient {
public:
    // Each argument may be null; a layout gets setClient at once.
    CLayoutGroup(ILayoutGroup* parent, const P<ILayout>& layout, const P<IBase>& layoutData);
    ~CLayoutGroup() override;
    CLayoutGroup(const CLayoutGroup&) = delete;
    CLayoutGroup& operator=(const CLayoutGroup&) = delete;

    void setName(const String& name) override;
    String getName() const override;
    void setPosition(const CPoint& position) override;
    CPoint getPosition() override;
    void setSize(const CSize& size) override;
    CSize getSize() override;
    void setRect(const CRect& rect) override;
    CRect getRect() override;
    void invalidateLayout() override;
    bool updateLayout(bool first) override;
    void finishLayout() override;
    void placeAt(const CPoint& position) override;
    void setSizeHint(const CSizeHint& hint) override;
    CSizeHint getSizeHint() override;
    CSizeHint computeSizeHint(int kind) override;
    bool hasDynamicSizeHint() override;
    void adjustSize(CSize& size) override;
    void relayout() override;
    void raise() override;
    void setLayoutData(const P<IBase>& data) override;
    P<IBase> getLayoutData() const override;
    P<ILayoutGroup> getParent() const override;
    void removeFromParent() override;
    void setParent(ILayoutGroup* parent) override;
    ILayoutGroup* detachFromParent(ILayoutGroup* parent) override;

    void setLayout(const P<ILayout>& layout) override;
    P<ILayout> getLayout() const override;
    P<ILayoutGroup> addGroup(const P<ILayout>& layout, const P<IBase>& layoutData,
                             ILayoutItem* before) override;
    bool dissolveGroup(ILayoutGroup* group, ILayoutGroup* target) override;
    void insertItem(const P<ILayoutItem>& item, ILayoutItem* before) override;
    bool removeItem(ILayoutItem* item) override;
    void removeAllItems() override;
    int getItemCount() const override;
    P<ILayoutItem> getItem(int index) const override;
    P<ILayoutItem> findItem(const String& name, bool recursive) const override;

    // Conversions between the outer rectangle and the inner area that the
    // layout works in; a plain group returns its argument.
    virtual CSizeHint toInnerHint(const CSizeHint& hint);
    virtual CSizeHint toOuterHint(const CSizeHint& hint);
    virtual CPoint toInnerPoint(const CPoint& point);
    // Removes all items the first time; later calls do nothing.
    virtual void dispose();

protected:
    bool isDisposed() const { return m_disposed; }

private:
    int indexOf(const ILayoutItem* item) const;

    String m_name;
    CRect m_rect;
    CSizeHint m_sizeHint;
    ILayoutGroup* m_parent = nullptr;
    P<ILayout> m_layout;
    P<IBase> m_layoutData;
    TCleaningSimpleArray<P<ILayoutItem>> m_items;
    bool m_disposed = false;
};

}  // namespace peru::gui
