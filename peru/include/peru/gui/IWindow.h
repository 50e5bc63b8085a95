#pragma once
// The platform-neutral window of the framework: a layout group with a text,
// colours, visibility, enablement, focus, a menu, a tooltip, a mouse cursor,
// key triggers, child windows, a parent window and listener lists. On screen
// it is represented by a core window while it is realized.
//
// Each listener list has an add (frail: no reference), an addOwned (strong:
// the list keeps the listener alive), a remove (the first entry of the
// listener; false when absent) and a get (a snapshot of the entries with
// their strong flags). A listener may be registered twice.

#include <cstdint>
#include <typeinfo>
#include <vector>

#include "peru/IFrailEnum.h"
#include "peru/PFrail.h"
#include "peru/gui/ILayoutGroup.h"

namespace peru {
class IEnum;
class IKeyTrigger;
class IObjectDestructListener;
class IValueList;
}

namespace peru::gui {

class ICoreWindow;
class IDragDropListener;
class IFileDropListener;
class IFocusOrder;
class IFont;
class IKeyEvent;
class IMouseButtonListener;
class IMouseCrossListener;
class IMouseCursor;
class IMouseDragListener;
class IMouseMoveListener;
class ISizeHintAdjuster;
class IWindowDisplayLinkListener;
class IWindowFocusListener;
class IWindowMenu;
class IWindowRectListener;
class IWindowSystem;
class IWindowVisibilityListener;

class IWindow : public virtual ILayoutGroup {
public:
    // What the user of a window hangs on it; the window only keeps the list.
    struct UserEntry {
        PFrail<IBase> object;
        int first = 0;
        int second = 0;
    };
    using UserEntries = std::vector<UserEntry>;

    // With a core window the text is first refreshed from it.
    virtual void setText(const String& text) = 0;
    virtual String getText() = 0;
    virtual void setAttachment(const P<IBase>& attachment) = 0;
    virtual P<IBase> getAttachment() const = 0;

    // Colours: red in bits 0-7, green 8-15, blue 16-23. The getters answer
    // false and leave the value alone while the colour is unset.
    virtual void setTextColor(uint32_t colour) = 0;
    virtual void resetTextColor() = 0;
    virtual bool getTextColor(uint32_t& colour) const = 0;
    virtual void setBackgroundColor(uint32_t colour) = 0;
    virtual void resetBackgroundColor() = 0;
    virtual bool getBackgroundColor(uint32_t& colour) const = 0;

    virtual void setVisible(bool visible) = 0;
    // The visibility flag.
    virtual bool isVisible() const = 0;
    // The flag is set and the core window is visible on screen.
    virtual bool isShowing() = 0;
    virtual CRect getScreenRect() = 0;
    virtual void setEnabled(bool enabled) = 0;
    virtual bool isEnabled() const = 0;
    // Asks the core window for the input focus.
    virtual void setFocus() = 0;
    virtual bool hasFocus() const = 0;
    // Stored under "skin" in the properties, then handed to the core window.
    virtual void setSkin(const P<IBase>& skin) = 0;
    // Kinds 0, 1 and 2; other kinds are ignored.
    virtual void setSizeHintAdjuster(int kind, const P<ISizeHintAdjuster>& adjuster) = 0;
    virtual P<ISizeHintAdjuster> getSizeHintAdjuster(int kind) const = 0;
    virtual void setFocusOrder(const P<IFocusOrder>& focusOrder) = 0;
    virtual P<IFocusOrder> getFocusOrder() const = 0;
    // The focus-order provider's queries for this window; null without one.
    virtual P<IWindow> getFirstInFocusOrder() = 0;
    virtual P<IWindow> getNextInFocusOrder() = 0;
    virtual P<IWindow> getLastInFocusOrder() = 0;
    virtual P<IWindow> getPreviousInFocusOrder() = 0;

    // Without a core window: the client area is 0, 0 and the window's size,
    // the conversions return their argument and the offset is 0, 0.
    virtual CRect getClientRect() = 0;
    virtual CSize clientToWindowSize(const CSize& size) = 0;
    virtual CSize convertSize(const CSize& size) = 0;
    virtual CSize windowToClientSize(const CSize& size) = 0;
    virtual CPoint convertPoint(const CPoint& point) = 0;
    virtual CPoint getClientOffset() = 0;

    virtual void addMouseCrossListener(IMouseCrossListener* listener) = 0;
    virtual void addOwnedMouseCrossListener(const P<IMouseCrossListener>& listener) = 0;
    virtual bool removeMouseCrossListener(IMouseCrossListener* listener) = 0;
    virtual P<IFrailEnum> getMouseCrossListeners() const = 0;
    virtual void addMouseMoveListener(IMouseMoveListener* listener) = 0;
    virtual void addOwnedMouseMoveListener(const P<IMouseMoveListener>& listener) = 0;
    virtual bool removeMouseMoveListener(IMouseMoveListener* listener) = 0;
    virtual P<IFrailEnum> getMouseMoveListeners() const = 0;
    virtual void addMouseButtonListener(IMouseButtonListener* listener) = 0;
    virtual void addOwnedMouseButtonListener(const P<IMouseButtonListener>& listener) = 0;
    virtual bool removeMouseButtonListener(IMouseButtonListener* listener) = 0;
    virtual P<IFrailEnum> getMouseButtonListeners() const = 0;
    virtual void addMouseDragListener(IMouseDragListener* listener) = 0;
    virtual void addOwnedMouseDragListener(const P<IMouseDragListener>& listener) = 0;
    virtual bool removeMouseDragListener(IMouseDragListener* listener) = 0;
    virtual P<IFrailEnum> getMouseDragListeners() const = 0;

    // The two lists of user entries, emptied when the window is destroyed.
    virtual UserEntries* getFirstUserEntries() = 0;
    virtual UserEntries* getSecondUserEntries() = 0;

    // The core window's platform interface, or null.
    virtual P<IBase> getCoreWindow() const = 0;
    virtual bool hasCoreWindow() const = 0;
    virtual void unrealize() = 0;
    virtual void realize() = 0;
    // Re-creates the core window when the window system in use is no longer
    // the one realizing would pick.
    virtual void refreshWindowSystem() = 0;

    // group null means this window's own layout group.
    virtual void addChild(P<IWindow> child, P<ILayoutGroup> group) = 0;
    virtual bool removeChild(P<IWindow> child) = 0;
    virtual void removeAllChildren() = 0;
    // By layout name; a direct child wins over a deeper one.
    virtual P<IWindow> findChild(const String& name, bool recursive) const = 0;
    // Snapshots of the children in their order, and of the stacking list.
    virtual P<IEnum> getChildren() const = 0;
    virtual P<IEnum> getChildrenBackToFront() const = 0;
    virtual P<IEnum> getChildrenFrontToBack() const = 0;
    virtual P<IWindow> getParentWindow() const = 0;
    virtual void detachFromParentWindow() = 0;
    virtual void setParentWindow(IWindow* parent) = 0;
    // The parent is letting the window go: it unrealizes itself.
    virtual void parentRemoved(IWindow* parent) = 0;
    // Moves the child to the front of the stacking list.
    virtual void raiseChild(IWindow* child) = 0;

    // Null stands for the whole window; nothing happens without a core window.
    virtual void repaint(const CRect* rect, bool withChildren) = 0;
    virtual void invalidate(const CRect* rect, bool withChildren) = 0;
    virtual void update() = 0;

    virtual void setFont(const P<IFont>& font) = 0;
    virtual P<IFont> getFont() const = 0;
    // Null without a core window.
    virtual P<IFont> getDefaultFont() = 0;
    // 0 by 0 without a core window.
    virtual CSize measureText(const String& text, IFont* font) = 0;
    virtual void setTag(const P<IBase>& tag) = 0;
    virtual P<IBase> getTag() const = 0;

    virtual void addFileDropListener(IFileDropListener* listener) = 0;
    virtual void addOwnedFileDropListener(const P<IFileDropListener>& listener) = 0;
    virtual bool removeFileDropListener(IFileDropListener* listener) = 0;
    virtual P<IFrailEnum> getFileDropListeners() const = 0;
    virtual void setAcceptsFiles(bool accepts) = 0;
    virtual bool acceptsFiles() const = 0;

    // Called by the core window when its native window gains or loses the focus.
    virtual void setHasFocus(bool focused) = 0;
    virtual void addFocusListener(IWindowFocusListener* listener) = 0;
    virtual void addOwnedFocusListener(const P<IWindowFocusListener>& listener) = 0;
    virtual bool removeFocusListener(IWindowFocusListener* listener) = 0;
    virtual P<IFrailEnum> getFocusListeners() const = 0;

    virtual void setMenu(const P<IWindowMenu>& menu) = 0;
    virtual P<IWindowMenu> getMenu() const = 0;
    virtual void setMouseCursor(const P<IMouseCursor>& cursor) = 0;
    virtual P<IMouseCursor> getMouseCursor() const = 0;

    // Told when the window is disposed.
    virtual void addDestructListener(IObjectDestructListener* listener) = 0;
    virtual void addOwnedDestructListener(const P<IObjectDestructListener>& listener) = 0;
    virtual bool removeDestructListener(IObjectDestructListener* listener) = 0;
    virtual void addDisplayLinkListener(IWindowDisplayLinkListener* listener) = 0;
    virtual void addOwnedDisplayLinkListener(const P<IWindowDisplayLinkListener>& listener) = 0;
    virtual bool removeDisplayLinkListener(IWindowDisplayLinkListener* listener) = 0;
    virtual P<IFrailEnum> getDisplayLinkListeners() const = 0;

    // Re-creates the core window with the new system unless it is the
    // assigned one already.
    virtual void setWindowSystem(const P<IWindowSystem>& windowSystem) = 0;
    virtual P<IWindowSystem> getAssignedWindowSystem() const = 0;
    // The one in use.
    virtual P<IWindowSystem> getWindowSystem() const = 0;
    virtual void setChildWindowSystem(const P<IWindowSystem>& windowSystem) = 0;
    virtual P<IWindowSystem> getChildWindowSystemOverride() const = 0;
    // The effective one: the override, else the window system in use.
    virtual P<IWindowSystem> getChildWindowSystem() const = 0;

    // A part of the core window by type; null without a core window.
    virtual P<IBase> queryCoreComponent(const std::type_info& type) = 0;
    // The observable property list (an IObservableValueList), made on first use.
    virtual P<IValueList> getProperties() = 0;

    virtual void addRectListener(IWindowRectListener* listener) = 0;
    virtual void addOwnedRectListener(const P<IWindowRectListener>& listener) = 0;
    virtual bool removeRectListener(IWindowRectListener* listener) = 0;
    virtual P<IFrailEnum> getRectListeners() const = 0;
    virtual void addVisibilityListener(IWindowVisibilityListener* listener) = 0;
    virtual void addOwnedVisibilityListener(const P<IWindowVisibilityListener>& listener) = 0;
    virtual bool removeVisibilityListener(IWindowVisibilityListener* listener) = 0;
    virtual P<IFrailEnum> getVisibilityListeners() const = 0;

    // Frail, then strong; the getter gives the pointer with its strong flag.
    virtual void setDragDropListener(IDragDropListener* listener) = 0;
    virtual void setDragDropListener(const P<IDragDropListener>& listener) = 0;
    virtual PFrail<IDragDropListener> getDragDropListener() const = 0;
    virtual void setToolTip(const String& text) = 0;
    virtual String getToolTip() const = 0;
    virtual void addKeyTrigger(const P<IKeyTrigger>& trigger) = 0;
    virtual void removeKeyTrigger(IKeyTrigger* trigger) = 0;
    virtual P<IEnum> getKeyTriggers() const = 0;
    // Both go to the core window, which passes them on to the parent.
    virtual void handleKeyEvent(IKeyEvent* event) = 0;
    virtual void resetKeyState(IWindow* origin) = 0;
};

}  // namespace peru::gui
