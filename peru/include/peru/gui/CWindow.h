/*
 * Declares the base window, which keeps the text, colours, flags, children, menu, properties and
 * every listener list in its own fields, and forwards changes to the ICoreWindow only while one
 * exists. A subclass's createCoreWindow stores the core through setCoreWindow, and the new core
 * reads these fields when it is made. The input listener lists reach the core through
 * addCoreListener and removeCoreListener, tagged with a WindowListenerKind. Changes to the
 * property list come back through the IValueListListener callbacks, which correspond to the core's
 * onProperty methods.
 */
#pragma once
// The implementation of IWindow and the base class of every framework
// window. It keeps the window's whole state and, while realized, mirrors
// every change into its core window; unrealizing releases the core window
// and keeps the state, so the window can be realized again. Subclasses make
// the core window in createCoreWindow.

#include <vector>

#include "peru/CValueList.h"
#include "peru/IObjectDestructListener.h"
#include "peru/IValueListListener.h"
#include "peru/TFrailArray.h"
#include "peru/gui/CLayoutGroup.h"
#include "peru/gui/ICoreWindow.h"
#include "peru/gui/IFileDropListener.h"
#include "peru/gui/IMouseButtonListener.h"
#include "peru/gui/IMouseCrossListener.h"
#include "peru/gui/IMouseDragListener.h"
#include "peru/gui/IMouseMoveListener.h"
#include "peru/gui/IWindow.h"
#include "peru/gui/IWindowDisplayLinkListener.h"
#include "peru/gui/IWindowFocusListener.h"
#include "peru/gui/IWindowRectListener.h"
#include "peru/gui/IWindowVisibilityListener.h"

namespace peru {
// Only declared here, because m_properties holds it through a pointer.
class CObservableValueList;
}

namespace peru::gui {

// IWindow and IValueListListener are inherited virtually, so a subclass that also derives from
// them shares one subobject of each.
class CWindow : public CLayoutGroup, public virtual IWindow, public virtual IValueListListener {
public:
    // Options "visible" and "enabled" (both true by default) are read, then
    // a copy of the options is kept. Either argument may be null.
    CWindow(const P<CValueList>& options, const P<IWindowSystem>& windowSystem);
    ~CWindow() override;

    void setText(const String& text) override;
    String getText() override;
    void setAttachment(const P<IBase>& attachment) override;
    P<IBase> getAttachment() const override;
    // Colours are packed with red in bits 0-7, green in bits 8-15 and blue in bits 16-23; for
    // example, 0x00FF00 is pure green.
    void setTextColor(uint32_t colour) override;
    void resetTextColor() override;
    // Answers false while the colour is unset, both before any setTextColor and after
    // resetTextColor; m_textColorUnset records this.
    bool getTextColor(uint32_t& colour) const override;
    void setBackgroundColor(uint32_t colour) override;
    void resetBackgroundColor() override;
    bool getBackgroundColor(uint32_t& colour) const override;
    void setVisible(bool visible) override;
    // Reflects the stored visibility flag, which setVisibleFlag can also change without telling
    // the core or the listeners.
    bool isVisible() const override;
    bool isShowing() override;
    CRect getScreenRect() override;
    void setEnabled(bool enabled) override;
    bool isEnabled() const override;
    void setFocus() override;
    bool hasFocus() const override;
    void setSkin(const P<IBase>& skin) override;
    // One adjuster per kind, stored in m_sizeHintAdjusters, which has room for three.
    void setSizeHintAdjuster(int kind, const P<ISizeHintAdjuster>& adjuster) override;
    P<ISizeHintAdjuster> getSizeHintAdjuster(int kind) const override;
    void setFocusOrder(const P<IFocusOrder>& focusOrder) override;
    P<IFocusOrder> getFocusOrder() const override;
    P<IWindow> getFirstInFocusOrder() override;
    P<IWindow> getNextInFocusOrder() override;
    P<IWindow> getLastInFocusOrder() override;
    P<IWindow> getPreviousInFocusOrder() override;
    CRect getClientRect() override;
    CSize clientToWindowSize(const CSize& size) override;
    CSize convertSize(const CSize& size) override;
    CSize windowToClientSize(const CSize& size) override;
    CPoint convertPoint(const CPoint& point) override;
    CPoint getClientOffset() override;

    void addMouseCrossListener(IMouseCrossListener* listener) override;
    // The plain add forms keep the listener frail, and the Owned forms keep it strong, which keeps
    // the listener alive. The same entry goes to a realized core window.
    void addOwnedMouseCrossListener(const P<IMouseCrossListener>& listener) override;
    // Removes the first entry of the listener and answers false when there is none, in the same
    // way as the core's removeListener.
    bool removeMouseCrossListener(IMouseCrossListener* listener) override;
    P<IFrailEnum> getMouseCrossListeners() const override;
    void addMouseMoveListener(IMouseMoveListener* listener) override;
    void addOwnedMouseMoveListener(const P<IMouseMoveListener>& listener) override;
    bool removeMouseMoveListener(IMouseMoveListener* listener) override;
    P<IFrailEnum> getMouseMoveListeners() const override;
    void addMouseButtonListener(IMouseButtonListener* listener) override;
    void addOwnedMouseButtonListener(const P<IMouseButtonListener>& listener) override;
    bool removeMouseButtonListener(IMouseButtonListener* listener) override;
    P<IFrailEnum> getMouseButtonListeners() const override;
    void addMouseDragListener(IMouseDragListener* listener) override;
    void addOwnedMouseDragListener(const P<IMouseDragListener>& listener) override;
    bool removeMouseDragListener(IMouseDragListener* listener) override;
    P<IFrailEnum> getMouseDragListeners() const override;

    UserEntries* getFirstUserEntries() override;
    UserEntries* getSecondUserEntries() override;
    P<IBase> getCoreWindow() const override;
    // True from the setCoreWindow call in createCoreWindow until the core window is released.
    bool hasCoreWindow() const override;
    void refreshWindowSystem() override;

    void addChild(P<IWindow> child, P<ILayoutGroup> group) override;
    bool removeChild(P<IWindow> child) override;
    void removeAllChildren() override;
    P<IWindow> findChild(const String& name, bool recursive) const override;
    P<IEnum> getChildren() const override;
    P<IEnum> getChildrenBackToFront() const override;
    P<IEnum> getChildrenFrontToBack() const override;
    P<IWindow> getParentWindow() const override;
    void detachFromParentWindow() override;
    void setParentWindow(IWindow* parent) override;
    void parentRemoved(IWindow* parent) override;
    void raiseChild(IWindow* child) override;

    // A null rect stands for the whole window.
    void repaint(const CRect* rect, bool withChildren) override;
    void invalidate(const CRect* rect, bool withChildren) override;
    void update() override;
    // A null font makes the core window use the default GUI font.
    void setFont(const P<IFont>& font) override;
    P<IFont> getFont() const override;
    P<IFont> getDefaultFont() override;
    // A null font measures with the window's own font.
    CSize measureText(const String& text, IFont* font) override;
    void setTag(const P<IBase>& tag) override;
    P<IBase> getTag() const override;

    void addFileDropListener(IFileDropListener* listener) override;
    void addOwnedFileDropListener(const P<IFileDropListener>& listener) override;
    bool removeFileDropListener(IFileDropListener* listener) override;
    P<IFrailEnum> getFileDropListeners() const override;
    void setAcceptsFiles(bool accepts) override;
    bool acceptsFiles() const override;
    void addFocusListener(IWindowFocusListener* listener) override;
    void addOwnedFocusListener(const P<IWindowFocusListener>& listener) override;
    bool removeFocusListener(IWindowFocusListener* listener) override;
    P<IFrailEnum> getFocusListeners() const override;
    void setMenu(const P<IWindowMenu>& menu) override;
    P<IWindowMenu> getMenu() const override;
    void setMouseCursor(const P<IMouseCursor>& cursor) override;
    P<IMouseCursor> getMouseCursor() const override;
    void addDestructListener(IObjectDestructListener* listener) override;
    void addOwnedDestructListener(const P<IObjectDestructListener>& listener) override;
    bool removeDestructListener(IObjectDestructListener* listener) override;
    void addDisplayLinkListener(IWindowDisplayLinkListener* listener) override;
    void addOwnedDisplayLinkListener(const P<IWindowDisplayLinkListener>& listener) override;
    bool removeDisplayLinkListener(IWindowDisplayLinkListener* listener) override;
    P<IFrailEnum> getDisplayLinkListeners() const override;
    void setWindowSystem(const P<IWindowSystem>& windowSystem) override;
    P<IWindowSystem> getAssignedWindowSystem() const override;
    // getWindowSystem answers the window system settled for use. getAssignedWindowSystem answers
    // only what setWindowSystem stored, which may be null.
    P<IWindowSystem> getWindowSystem() const override;
    void setChildWindowSystem(const P<IWindowSystem>& windowSystem) override;
    P<IWindowSystem> getChildWindowSystemOverride() const override;
    // Changes made to this list are reported back to the window through onValueChanged and the
    // other list callbacks.
    P<IValueList> getProperties() override;
    void addRectListener(IWindowRectListener* listener) override;
    void addOwnedRectListener(const P<IWindowRectListener>& listener) override;
    bool removeRectListener(IWindowRectListener* listener) override;
    P<IFrailEnum> getRectListeners() const override;
    void addVisibilityListener(IWindowVisibilityListener* listener) override;
    void addOwnedVisibilityListener(const P<IWindowVisibilityListener>& listener) override;
    bool removeVisibilityListener(IWindowVisibilityListener* listener) override;
    P<IFrailEnum> getVisibilityListeners() const override;
    void setToolTip(const String& text) override;
    String getToolTip() const override;
    void addKeyTrigger(const P<IKeyTrigger>& trigger) override;
    void removeKeyTrigger(IKeyTrigger* trigger) override;
    P<IEnum> getKeyTriggers() const override;
    void handleKeyEvent(IKeyEvent* event) override;
    void resetKeyState(IWindow* origin) override;

    CSizeHint toInnerHint(const CSizeHint& hint) override;
    CSizeHint toOuterHint(const CSizeHint& hint) override;
    CPoint toInnerPoint(const CPoint& point) override;
    // Tells the destruct listeners, then takes the window out of the tree.
    void dispose() override;

    // The kept options; an empty list for a window made without options.
    virtual P<CValueList> getOptions();
    // The core window made here reads the window's state when it is created, so anything set while
    // the window was unrealized takes effect on realize.
    void realize() override;
    void unrealize() override;
    // Realizes the children (last first) and the menu, then tells the
    // display-link listeners.
    virtual void onRealized();
    // Tells the display-link listeners, then unrealizes the children (last
    // first) and the menu.
    virtual void onUnrealizing();
    // Makes the core window, normally through a factory of the window system
    // in use, and stores it with setCoreWindow.
    virtual void createCoreWindow() = 0;
    // Refreshes the text from the core window, then releases it.
    virtual void releaseCoreWindow();

    void invalidateLayout() override;
    bool updateLayout(bool first) override;
    void finishLayout() override;
    void placeAt(const CPoint& position) override;
    void setSizeHint(const CSizeHint& hint) override;
    CSizeHint computeSizeHint(int kind) override;
    bool hasDynamicSizeHint() override;
    void adjustSize(CSize& size) override;
    void raise() override;

    P<IWindowSystem> getChildWindowSystem() const override;
    // Sets the layout data when given and the text, then joins the parent.
    virtual void setUp(const String& text, IWindow* parent, const P<ILayoutGroup>& group,
                       const P<IBase>& layoutData);
    // Called by the core window when its native window gains or loses the focus, after it has
    // forgotten the recorded keys and before it tells the focus listeners.
    void setHasFocus(bool focused) override;
    void setPosition(const CPoint& position) override;
    void setSize(const CSize& size) override;
    void setRect(const CRect& rect) override;
    P<IBase> queryCoreComponent(const std::type_info& type) override;

    // Reports a changed property of the observable list that getProperties answers.
    void onValueChanged(IObservableValueList* list, const String& name) override;
    void onValueAdded(IObservableValueList* list, const String& name) override;
    void onValueRemoved(IObservableValueList* list, const String& name) override;
    void onValuesCleared(IObservableValueList* list) override;

    // The raw-pointer form keeps the listener frail, and the P form keeps it strong; the core
    // window's setDragDropListener takes the same choice.
    void setDragDropListener(IDragDropListener* listener) override;
    void setDragDropListener(const P<IDragDropListener>& listener) override;
    PFrail<IDragDropListener> getDragDropListener() const override;

protected:
    // Null while the window is unrealized, so callers must check it before forwarding.
    ICoreWindow* getCore() const { return m_coreWindow.get(); }
    // Meant for createCoreWindow; a core stored here is the one every later change is mirrored
    // into.
    void setCoreWindow(const P<ICoreWindow>& coreWindow) { m_coreWindow = coreWindow; }
    // Settles the window system in use (the assigned one, else fallback)
    // and the child window system.
    void settleWindowSystems(const P<IWindowSystem>& fallback);
    // The visibility flag alone, without the core window or the listeners.
    void setVisibleFlag(bool visible) { m_visible = visible; }
    void notifyRectListeners();

private:
    // Adds the listener to the list and, while a core window exists, also registers it there under
    // kind with the same strength, so the core dispatches to it at once.
    template <class T>
    void addCoreListener(TFrailArray<T>& list, WindowListenerKind kind, T* listener, bool strong);
    // Removes the listener from the list and from the core window when one exists; the result
    // tells whether the listener was found.
    template <class T>
    bool removeCoreListener(TFrailArray<T>& list, WindowListenerKind kind, T* listener);
    int indexOfChild(const IWindow* child) const;
    // Enumerates the vector, starting from its end when reverse is true. Since the last entry of
    // m_stacking is in front, walking it forward gives back-to-front order and walking it in
    // reverse gives front-to-back order.
    P<IEnum> enumerate(const std::vector<P<IWindow>>& windows, bool reverse) const;

    String m_text;
    P<IBase> m_attachment;
    // Defaults to true, and the constructor overrides it from the "visible" option.
    bool m_visible = true;
    bool m_enabled = true;
    // Not owning, because the parent holds this window strongly in its m_children.
    IWindow* m_parent = nullptr;
    P<ICoreWindow> m_coreWindow;
    // Holds the children in the order they were added; each child is also in m_stacking.
    std::vector<P<IWindow>> m_children;
    // The same children, last in front.
    std::vector<P<IWindow>> m_stacking;
    TFrailArray<IMouseCrossListener> m_mouseCrossListeners;
    TFrailArray<IMouseMoveListener> m_mouseMoveListeners;
    TFrailArray<IMouseDragListener> m_mouseDragListeners;
    TFrailArray<IMouseButtonListener> m_mouseButtonListeners;
    TFrailArray<IFileDropListener> m_fileDropListeners;
    bool m_acceptsFiles = false;
    uint32_t m_textColor = 0;
    // Together with m_textColor, forms an optional colour, and m_textColor is meaningful only
    // while this flag is false.
    bool m_textColorUnset = true;
    uint32_t m_backgroundColor = 0;
    // Plays the same role for m_backgroundColor.
    bool m_backgroundColorUnset = true;
    bool m_hasFocus = false;
    P<IFont> m_font;
    // The window system in use, settled from m_assignedWindowSystem or from the fallback.
    P<IWindowSystem> m_windowSystem;
    P<IWindowSystem> m_assignedWindowSystem;
    // The window system the children use; settleWindowSystems sets it, and
    // m_childWindowSystemOverride, when set through setChildWindowSystem, takes part in that
    // choice.
    P<IWindowSystem> m_childWindowSystem;
    P<IWindowSystem> m_childWindowSystemOverride;
    // Holds a copy of the constructor's options for getOptions.
    P<CValueList> m_options;
    P<IBase> m_tag;
    P<IFocusOrder> m_focusOrder;
    TFrailArray<IWindowFocusListener> m_focusListeners;
    P<IWindowMenu> m_menu;
    TFrailArray<IObjectDestructListener> m_destructListeners;
    TFrailArray<IWindowDisplayLinkListener> m_displayLinkListeners;
    P<CObservableValueList> m_properties;
    TFrailArray<IWindowRectListener> m_rectListeners;
    TFrailArray<IWindowVisibilityListener> m_visibilityListeners;
    // Indexed by size-hint kind; an empty slot holds null.
    P<ISizeHintAdjuster> m_sizeHintAdjusters[3];
    UserEntries m_firstUserEntries;
    UserEntries m_secondUserEntries;
    P<IMouseCursor> m_mouseCursor;
    // Frail by type, even when a strong setDragDropListener keeps the listener alive.
    PFrail<IDragDropListener> m_dragDropListener;
    String m_toolTip;
    // Each trigger is held strongly and also added to the core window while one exists.
    std::vector<P<IKeyTrigger>> m_keyTriggers;
};

}  // namespace peru::gui
