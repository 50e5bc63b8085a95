/*
 * Keeps a window's state (text, colours, visibility, font, menu, cursor, listeners, key triggers
 * and children) in its own fields and forwards each change to an optional core window whenever one
 * exists, so the state outlives the core window and readers get answers even before one is
 * created. A core window appears only through realize, which needs a parent that already has one;
 * realize first settles which window system to use, then realizes the children and menu and
 * notifies display-link listeners, and unrealize undoes these steps in reverse. Children are kept
 * twice: m_children in insertion order for lookup and enumeration, and m_stacking back to front
 * for raising. Most listener kinds are held locally and also registered with the core window,
 * while destruct, visibility and display-link listeners stay local. Layout calls go to both the
 * core window and the CLayoutGroup base.
 */
#include "peru/gui/CWindow.h"

#include <algorithm>

#include "frailSnapshot.h"
#include "peru/CArray.h"
#include "peru/CObservableValueList.h"
#include "peru/IEnum.h"
#include "peru/IKeyTrigger.h"
#include "peru/cast.h"
#include "peru/createObject.h"
#include "peru/gui/IDragDropListener.h"
#include "peru/gui/IFocusOrder.h"
#include "peru/gui/IFont.h"
#include "peru/gui/IFrameWindow.h"
#include "peru/gui/IKeyEvent.h"
#include "peru/gui/IMouseCursor.h"
#include "peru/gui/ISizeHintAdjuster.h"
#include "peru/gui/IWindowMenu.h"
#include "peru/gui/IWindowSystem.h"

namespace peru::gui {

namespace {

// Size hint kinds are the integers 0 to 2; m_sizeHintAdjusters is indexed by kind.
constexpr int HINT_KINDS = 3;

// Guards every index into m_sizeHintAdjusters: a kind of 3 or -1 makes the setter do nothing and
// the getter return null.
bool isHintKind(int kind) { return kind >= 0 && kind < HINT_KINDS; }

}  // namespace

// The layout base starts with three null arguments. Only an explicit false for "visible" or
// "enabled" changes state, because a missing key reads as true. The window then keeps its own
// CValueList built from the given options.
CWindow::CWindow(const P<CValueList>& options, const P<IWindowSystem>& windowSystem)
    : CLayoutGroup(nullptr, nullptr, nullptr), m_assignedWindowSystem(windowSystem) {
    if (options) {
        if (!options->getBool(String("visible"), true)) setVisible(false);
        // Set directly on the field: no core window can exist yet, so there is nothing to forward.
        if (!options->getBool(String("enabled"), true)) m_enabled = false;
        m_options = createObject<CValueList>(__FILE__, __LINE__, *options);
    }
}

CWindow::~CWindow() {
    // dispose returns at once if the window was already disposed; otherwise it notifies destruct
    // listeners and detaches children, parent and menu while the object is still whole.
    dispose();
    // A property list handed out may outlive the window: it must not keep
    // pointing at it.
    if (m_properties) m_properties->removeListener(this);
    // Released while the listener lists are still whole: the core window's
    // parts may remove themselves from them as they go.
    P<ICoreWindow> coreWindow = std::move(m_coreWindow);
    coreWindow = nullptr;
}

void CWindow::setText(const String& text) {
    // The cached text is kept even without a core window, so it can be read back before
    // realization.
    m_text = text;
    if (m_coreWindow) m_coreWindow->setText(text);
}

String CWindow::getText() {
    // While realized, the core window's text is taken as current and cached, so the value is still
    // available after unrealize.
    if (m_coreWindow) m_text = m_coreWindow->getText();
    return m_text;
}

void CWindow::setAttachment(const P<IBase>& attachment) {
    m_attachment = attachment;
    if (m_coreWindow) m_coreWindow->setAttachment(attachment);
}

P<IBase> CWindow::getAttachment() const { return m_attachment; }

void CWindow::setTextColor(uint32_t colour) {
    m_textColor = colour;
    // The unset flag, not the stored value, decides what getTextColor reports; a later reset keeps
    // m_textColor but hides it.
    m_textColorUnset = false;
    if (m_coreWindow) m_coreWindow->setTextColor(colour);
}

void CWindow::resetTextColor() {
    m_textColorUnset = true;
    if (m_coreWindow) m_coreWindow->resetTextColor();
}

// Returns false and leaves colour untouched when no colour is set. For example, after
// setTextColor(0x112233) it writes 0x112233 and returns true; after resetTextColor it returns
// false.
bool CWindow::getTextColor(uint32_t& colour) const {
    if (m_textColorUnset) return false;
    colour = m_textColor;
    return true;
}

void CWindow::setBackgroundColor(uint32_t colour) {
    m_backgroundColor = colour;
    m_backgroundColorUnset = false;
    if (m_coreWindow) m_coreWindow->setBackgroundColor(colour);
}

void CWindow::resetBackgroundColor() {
    m_backgroundColorUnset = true;
    if (m_coreWindow) m_coreWindow->resetBackgroundColor();
}

// Same rule as getTextColor: colour is written only when a background colour is set.
bool CWindow::getBackgroundColor(uint32_t& colour) const {
    if (m_backgroundColorUnset) return false;
    colour = m_backgroundColor;
    return true;
}

void CWindow::setVisible(bool visible) {
    // Repeating the current value does nothing, so visibility listeners fire only on real changes.
    if (visible == m_visible) return;
    if (m_coreWindow) m_coreWindow->setVisible(visible);
    // The field is updated before listeners run, so isVisible already returns the new value inside
    // onVisibilityChanged.
    m_visible = visible;
    m_visibilityListeners.notify([this](IWindowVisibilityListener* listener) {
        listener->onVisibilityChanged(this);
    });
}

bool CWindow::isVisible() const { return m_visible; }

// A window that is not realized is never showing, even when its own visibility flag is true.
bool CWindow::isShowing() { return m_visible && m_coreWindow && m_coreWindow->isVisibleOnScreen(); }

// A frame window's rectangle is in screen coordinates; any other window's is
// in its parent's client area, so the ancestors' offsets are added up to the
// first frame window.
CRect CWindow::getScreenRect() {
    CRect rect = getRect();
    // A frame window's own rectangle is already in screen coordinates, so it is returned as is.
    if (tryCast<IFrameWindow>(static_cast<IWindow*>(this))) return rect;
    // Example: a child at (5,5) whose parent is a frame window at (100,50) with client offset
    // (2,20) ends at (107,75). The loop stops after adding the first frame ancestor, or at the top
    // of the chain if there is none.
    for (P<IWindow> ancestor = m_parent; ancestor; ancestor = ancestor->getParentWindow()) {
        const CPoint offset = ancestor->getClientOffset();
        const CPoint position = ancestor->getPosition();
        rect.x += offset.x + position.x;
        rect.y += offset.y + position.y;
        if (tryCast<IFrameWindow>(ancestor.get())) break;
    }
    return rect;
}

void CWindow::setEnabled(bool enabled) {
    // Unlike setVisible, this has no early return, so the core window is told even when the value
    // is unchanged.
    if (m_coreWindow) m_coreWindow->setEnabled(enabled);
    m_enabled = enabled;
}

bool CWindow::isEnabled() const { return m_enabled; }

void CWindow::setFocus() {
    if (m_coreWindow) m_coreWindow->setFocus();
}

bool CWindow::hasFocus() const { return m_hasFocus; }

void CWindow::setSkin(const P<IBase>& skin) {
    // The skin is also recorded in the properties list, which getProperties creates on first use.
    getProperties()->setValue(String("skin"), skin);
    if (m_coreWindow) m_coreWindow->setSkin(skin);
}

void CWindow::setSizeHintAdjuster(int kind, const P<ISizeHintAdjuster>& adjuster) {
    // Out-of-range kinds are ignored without notice.
    if (!isHintKind(kind)) return;
    m_sizeHintAdjusters[kind] = adjuster;
    if (m_coreWindow) m_coreWindow->setSizeHintAdjuster(kind, adjuster);
}

P<ISizeHintAdjuster> CWindow::getSizeHintAdjuster(int kind) const {
    return isHintKind(kind) ? m_sizeHintAdjusters[kind] : P<ISizeHintAdjuster>();
}

void CWindow::setFocusOrder(const P<IFocusOrder>& focusOrder) {
    m_focusOrder = focusOrder;
    if (m_coreWindow) m_coreWindow->setFocusOrder(focusOrder);
}

P<IFocusOrder> CWindow::getFocusOrder() const { return m_focusOrder; }

P<IWindow> CWindow::getFirstInFocusOrder() {
    // Focus navigation is handed to the focus order with this window as the reference point; a
    // window without a focus order has no neighbours.
    return m_focusOrder ? m_focusOrder->getFirst(this) : P<IWindow>();
}

P<IWindow> CWindow::getNextInFocusOrder() {
    return m_focusOrder ? m_focusOrder->getNext(this) : P<IWindow>();
}

P<IWindow> CWindow::getLastInFocusOrder() {
    return m_focusOrder ? m_focusOrder->getLast(this) : P<IWindow>();
}

P<IWindow> CWindow::getPreviousInFocusOrder() {
    return m_focusOrder ? m_focusOrder->getPrevious(this) : P<IWindow>();
}

CRect CWindow::getClientRect() {
    // Without a core window the client area is the whole window at the origin; for example, a size
    // of 200x100 gives (0,0,200,100).
    if (m_coreWindow) return m_coreWindow->getClientRect();
    const CSize size = getSize();
    return CRect(0, 0, size.width, size.height);
}

CSize CWindow::clientToWindowSize(const CSize& size) {
    // These size conversions return their argument unchanged while no core window exists.
    return m_coreWindow ? m_coreWindow->clientToWindowSize(size) : size;
}

CSize CWindow::convertSize(const CSize& size) {
    return m_coreWindow ? m_coreWindow->convertSize(size) : size;
}

CSize CWindow::windowToClientSize(const CSize& size) {
    return m_coreWindow ? m_coreWindow->windowToClientSize(size) : size;
}

CPoint CWindow::convertPoint(const CPoint& point) {
    // The qualified call uses the base class's point conversion, not CWindow::toInnerPoint, whose
    // own fallback returns the point unchanged.
    return m_coreWindow ? m_coreWindow->convertPoint(point) : CLayoutGroup::toInnerPoint(point);
}

CPoint CWindow::getClientOffset() {
    return m_coreWindow ? m_coreWindow->getClientOffset() : CPoint();
}

// Null listeners are ignored. Each listener goes into the local list whether or not a core window
// exists, so the matching getter reports it even while the window is unrealized; strong makes the
// list hold a reference.
template <class T>
void CWindow::addCoreListener(TFrailArray<T>& list, WindowListenerKind kind, T* listener,
                              bool strong) {
    if (!listener) return;
    if (m_coreWindow) m_coreWindow->addListener(kind, listener, strong);
    list.add(listener, strong);
}

template <class T>
bool CWindow::removeCoreListener(TFrailArray<T>& list, WindowListenerKind kind, T* listener) {
    if (m_coreWindow) m_coreWindow->removeListener(kind, listener);
    return list.remove(listener);
}

// Plain add registers a non-owning (frail) entry; the Owned variant below passes strong, so the
// list keeps the listener alive.
void CWindow::addMouseCrossListener(IMouseCrossListener* listener) {
    addCoreListener(m_mouseCrossListeners, WindowListenerKind::MOUSE_CROSS, listener, false);
}

void CWindow::addOwnedMouseCrossListener(const P<IMouseCrossListener>& listener) {
    addCoreListener(m_mouseCrossListeners, WindowListenerKind::MOUSE_CROSS, listener.get(), true);
}

bool CWindow::removeMouseCrossListener(IMouseCrossListener* listener) {
    return removeCoreListener(m_mouseCrossListeners, WindowListenerKind::MOUSE_CROSS, listener);
}

// Returns a snapshot, so listeners added or removed later do not change an enumeration already
// handed out.
P<IFrailEnum> CWindow::getMouseCrossListeners() const { return frailSnapshot(m_mouseCrossListeners); }

void CWindow::addMouseMoveListener(IMouseMoveListener* listener) {
    addCoreListener(m_mouseMoveListeners, WindowListenerKind::MOUSE_MOVE, listener, false);
}

void CWindow::addOwnedMouseMoveListener(const P<IMouseMoveListener>& listener) {
    addCoreListener(m_mouseMoveListeners, WindowListenerKind::MOUSE_MOVE, listener.get(), true);
}

bool CWindow::removeMouseMoveListener(IMouseMoveListener* listener) {
    return removeCoreListener(m_mouseMoveListeners, WindowListenerKind::MOUSE_MOVE, listener);
}

P<IFrailEnum> CWindow::getMouseMoveListeners() const { return frailSnapshot(m_mouseMoveListeners); }

void CWindow::addMouseButtonListener(IMouseButtonListener* listener) {
    addCoreListener(m_mouseButtonListeners, WindowListenerKind::MOUSE_BUTTON, listener, false);
}

void CWindow::addOwnedMouseButtonListener(const P<IMouseButtonListener>& listener) {
    addCoreListener(m_mouseButtonListeners, WindowListenerKind::MOUSE_BUTTON, listener.get(), true);
}

bool CWindow::removeMouseButtonListener(IMouseButtonListener* listener) {
    return removeCoreListener(m_mouseButtonListeners, WindowListenerKind::MOUSE_BUTTON, listener);
}

P<IFrailEnum> CWindow::getMouseButtonListeners() const {
    return frailSnapshot(m_mouseButtonListeners);
}

void CWindow::addMouseDragListener(IMouseDragListener* listener) {
    addCoreListener(m_mouseDragListeners, WindowListenerKind::MOUSE_DRAG, listener, false);
}

void CWindow::addOwnedMouseDragListener(const P<IMouseDragListener>& listener) {
    addCoreListener(m_mouseDragListeners, WindowListenerKind::MOUSE_DRAG, listener.get(), true);
}

bool CWindow::removeMouseDragListener(IMouseDragListener* listener) {
    return removeCoreListener(m_mouseDragListeners, WindowListenerKind::MOUSE_DRAG, listener);
}

P<IFrailEnum> CWindow::getMouseDragListeners() const { return frailSnapshot(m_mouseDragListeners); }

// Both entry sets are members, so the returned pointers stay valid for the window's lifetime.
IWindow::UserEntries* CWindow::getFirstUserEntries() { return &m_firstUserEntries; }

IWindow::UserEntries* CWindow::getSecondUserEntries() { return &m_secondUserEntries; }

P<IBase> CWindow::getCoreWindow() const {
    // Gives the core window's platform window, not the ICoreWindow itself; hasCoreWindow tests the
    // ICoreWindow.
    return m_coreWindow ? m_coreWindow->getPlatformWindow() : nullptr;
}

bool CWindow::hasCoreWindow() const { return !m_coreWindow.isNull(); }

void CWindow::refreshWindowSystem() {
    // Only realized windows are rebuilt. A window whose assigned system is already in use is left
    // alone, while one without an assignment is always recreated and picks up its parent's current
    // child window system in realize.
    if (!m_coreWindow || m_windowSystem == m_assignedWindowSystem) return;
    unrealize();
    realize();
}

// A child that already has a parent window leaves it first, so that it ends
// listed once, in this window's lists and in the given layout group.
void CWindow::addChild(P<IWindow> child, P<ILayoutGroup> group) {
    if (!child) return;
    if (child->getParentWindow()) child->detachFromParentWindow();
    // With no group given, the window itself lays out the child.
    if (!group) group = this;
    m_children.push_back(child);
    // A new child goes on top of the stacking order.
    m_stacking.push_back(child);
    group->insertItem(P<ILayoutItem>(child), nullptr);
    // Done last: setting the parent may realize the child at once if this window already has a
    // core window.
    child->setParentWindow(this);
}

bool CWindow::removeChild(P<IWindow> child) {
    // Returns false for null or for a window that is not one of this window's children.
    if (!child || indexOfChild(child) < 0) return false;
    P<ILayoutGroup> layoutParent = child->getParent();
    // The child unrealizes and forgets its parent before it leaves the layout and both child
    // lists.
    child->parentRemoved(this);
    if (layoutParent) layoutParent->removeItem(child);
    const auto same = [&child](const P<IWindow>& entry) { return entry.get() == child.get(); };
    auto listed = std::find_if(m_children.begin(), m_children.end(), same);
    if (listed != m_children.end()) m_children.erase(listed);
    auto stacked = std::find_if(m_stacking.begin(), m_stacking.end(), same);
    if (stacked != m_stacking.end()) m_stacking.erase(stacked);
    return true;
}

void CWindow::removeAllChildren() {
    while (!m_children.empty()) {
        // Each successful removal erases the front entry; the break stops an endless loop if a
        // removal fails.
        if (!removeChild(m_children.front())) break;
    }
}

// All direct children are checked before any grandchild; the recursive pass then searches each
// child's subtree in insertion order and returns the first match.
P<IWindow> CWindow::findChild(const String& name, bool recursive) const {
    for (const P<IWindow>& child : m_children) {
        if (child->getName() == name) return child;
    }
    if (!recursive) return nullptr;
    for (const P<IWindow>& child : m_children) {
        if (P<IWindow> found = child->findChild(name, true)) return found;
    }
    return nullptr;
}

P<IEnum> CWindow::enumerate(const std::vector<P<IWindow>>& windows, bool reverse) const {
    // Copies raw pointers into a new array so the enumeration is not affected by later changes to
    // the child lists.
    P<CArray> snapshot = CArray::create(__FILE__, __LINE__, 10);
    for (const P<IWindow>& window : windows) snapshot->add(window.get());
    return reverse ? snapshot->createReverseEnum() : snapshot->createEnum();
}

P<IEnum> CWindow::getChildren() const { return enumerate(m_children, false); }

// m_stacking runs back to front, so plain order is bottom-first and the reverse enumeration is
// top-first.
P<IEnum> CWindow::getChildrenBackToFront() const { return enumerate(m_stacking, false); }

P<IEnum> CWindow::getChildrenFrontToBack() const { return enumerate(m_stacking, true); }

P<IWindow> CWindow::getParentWindow() const { return m_parent; }

void CWindow::detachFromParentWindow() {
    // The parent's and the group's references may be the last ones.
    P<IWindow> self = this;
    // Leaves the layout group first; removeChild on the parent then calls parentRemoved, which
    // unrealizes this window.
    removeFromParent();
    if (P<IWindow> parent = m_parent) {
        parent->removeChild(self);
        m_parent = nullptr;
    }
}

void CWindow::setParentWindow(IWindow* parent) {
    // A different current parent is left first; re-setting the same parent skips detaching, and
    // realize does nothing if a core window already exists.
    if (m_parent && m_parent != parent) detachFromParentWindow();
    m_parent = parent;
    realize();
}

void CWindow::parentRemoved(IWindow* parent) {
    // Calls naming a parent other than the current one are ignored.
    if (m_parent != parent) return;
    unrealize();
    m_parent = nullptr;
}

void CWindow::raiseChild(IWindow* child) {
    // Only the stacking order changes: the child moves to the end, which is the top; m_children
    // keeps its order. Unknown children are ignored.
    auto stacked = std::find_if(m_stacking.begin(), m_stacking.end(),
                                [child](const P<IWindow>& entry) { return entry.get() == child; });
    if (stacked == m_stacking.end()) return;
    P<IWindow> raised = *stacked;
    m_stacking.erase(stacked);
    m_stacking.push_back(raised);
}

void CWindow::repaint(const CRect* rect, bool withChildren) {
    if (m_coreWindow) m_coreWindow->repaint(rect, withChildren);
}

void CWindow::invalidate(const CRect* rect, bool withChildren) {
    if (m_coreWindow) m_coreWindow->invalidate(rect, withChildren);
}

void CWindow::update() {
    if (m_coreWindow) m_coreWindow->update();
}

void CWindow::setFont(const P<IFont>& font) {
    m_font = font;
    if (m_coreWindow) m_coreWindow->setFont(font);
}

P<IFont> CWindow::getFont() const { return m_font; }

P<IFont> CWindow::getDefaultFont() {
    // Returns null while no core window exists.
    return m_coreWindow ? m_coreWindow->createDefaultFont() : P<IFont>();
}

CSize CWindow::measureText(const String& text, IFont* font) {
    // Returns an empty size while no core window exists.
    return m_coreWindow ? m_coreWindow->measureText(text, font) : CSize();
}

void CWindow::setTag(const P<IBase>& tag) { m_tag = tag; }

P<IBase> CWindow::getTag() const { return m_tag; }

void CWindow::addFileDropListener(IFileDropListener* listener) {
    addCoreListener(m_fileDropListeners, WindowListenerKind::FILE_DROP, listener, false);
}

void CWindow::addOwnedFileDropListener(const P<IFileDropListener>& listener) {
    addCoreListener(m_fileDropListeners, WindowListenerKind::FILE_DROP, listener.get(), true);
}

bool CWindow::removeFileDropListener(IFileDropListener* listener) {
    return removeCoreListener(m_fileDropListeners, WindowListenerKind::FILE_DROP, listener);
}

P<IFrailEnum> CWindow::getFileDropListeners() const { return frailSnapshot(m_fileDropListeners); }

void CWindow::setAcceptsFiles(bool accepts) {
    m_acceptsFiles = accepts;
    if (m_coreWindow) m_coreWindow->setAcceptsFiles(accepts);
}

bool CWindow::acceptsFiles() const { return m_acceptsFiles; }

void CWindow::addFocusListener(IWindowFocusListener* listener) {
    addCoreListener(m_focusListeners, WindowListenerKind::FOCUS, listener, false);
}

void CWindow::addOwnedFocusListener(const P<IWindowFocusListener>& listener) {
    addCoreListener(m_focusListeners, WindowListenerKind::FOCUS, listener.get(), true);
}

bool CWindow::removeFocusListener(IWindowFocusListener* listener) {
    return removeCoreListener(m_focusListeners, WindowListenerKind::FOCUS, listener);
}

P<IFrailEnum> CWindow::getFocusListeners() const { return frailSnapshot(m_focusListeners); }

void CWindow::setMenu(const P<IWindowMenu>& menu) {
    // Held: the argument may be the very pointer released below.
    P<IWindowMenu> newMenu = menu;
    // The core window hears of the change before the old menu is detached, and gets the new menu
    // only after the menu has attached itself to this window.
    if (m_coreWindow) m_coreWindow->menuChanging(newMenu);
    // Moving out empties m_menu while the old menu detaches, so it no longer sees itself as this
    // window's menu.
    if (P<IWindowMenu> oldMenu = std::move(m_menu)) oldMenu->detach(this);
    m_menu = newMenu;
    if (newMenu) newMenu->attach(this);
    if (m_coreWindow) m_coreWindow->setMenu(newMenu);
}

P<IWindowMenu> CWindow::getMenu() const { return m_menu; }

void CWindow::setMouseCursor(const P<IMouseCursor>& cursor) {
    m_mouseCursor = cursor;
    if (m_coreWindow) m_coreWindow->setMouseCursor(cursor);
}

P<IMouseCursor> CWindow::getMouseCursor() const { return m_mouseCursor; }

void CWindow::addDestructListener(IObjectDestructListener* listener) {
    m_destructListeners.add(listener, false);
}

void CWindow::addOwnedDestructListener(const P<IObjectDestructListener>& listener) {
    m_destructListeners.add(listener.get(), true);
}

bool CWindow::removeDestructListener(IObjectDestructListener* listener) {
    return m_destructListeners.remove(listener);
}

void CWindow::addDisplayLinkListener(IWindowDisplayLinkListener* listener) {
    m_displayLinkListeners.add(listener, false);
}

void CWindow::addOwnedDisplayLinkListener(const P<IWindowDisplayLinkListener>& listener) {
    m_displayLinkListeners.add(listener.get(), true);
}

bool CWindow::removeDisplayLinkListener(IWindowDisplayLinkListener* listener) {
    return m_displayLinkListeners.remove(listener);
}

P<IFrailEnum> CWindow::getDisplayLinkListeners() const {
    return frailSnapshot(m_displayLinkListeners);
}

void CWindow::setWindowSystem(const P<IWindowSystem>& windowSystem) {
    // Changing the system rebuilds the core window; realize recreates it only if the parent is
    // realized.
    if (windowSystem == m_assignedWindowSystem) return;
    unrealize();
    m_assignedWindowSystem = windowSystem;
    realize();
}

P<IWindowSystem> CWindow::getAssignedWindowSystem() const { return m_assignedWindowSystem; }

P<IWindowSystem> CWindow::getWindowSystem() const { return m_windowSystem; }

void CWindow::setChildWindowSystem(const P<IWindowSystem>& windowSystem) {
    if (windowSystem == m_childWindowSystemOverride) return;
    m_childWindowSystemOverride = windowSystem;
    // A null override falls back to this window's own system.
    m_childWindowSystem = windowSystem ? windowSystem : m_windowSystem;
    if (!m_coreWindow) return;
    // Iterates over a copy, so children rebuilding their core windows cannot disturb the loop;
    // without a core window there is nothing to rebuild.
    const std::vector<P<IWindow>> children = m_children;
    for (auto child = children.rbegin(); child != children.rend(); ++child) {
        (*child)->refreshWindowSystem();
    }
}

P<IWindowSystem> CWindow::getChildWindowSystemOverride() const {
    return m_childWindowSystemOverride;
}

P<IValueList> CWindow::getProperties() {
    // Created lazily and observed through a frail listener; the destructor removes that listener
    // in case the list outlives the window.
    if (!m_properties) {
        m_properties = createObject<CObservableValueList>(__FILE__, __LINE__, true);
        m_properties->addFrailListener(this);
    }
    return P<IValueList>(m_properties.get());
}

void CWindow::addRectListener(IWindowRectListener* listener) {
    addCoreListener(m_rectListeners, WindowListenerKind::RECT, listener, false);
}

void CWindow::addOwnedRectListener(const P<IWindowRectListener>& listener) {
    addCoreListener(m_rectListeners, WindowListenerKind::RECT, listener.get(), true);
}

bool CWindow::removeRectListener(IWindowRectListener* listener) {
    return removeCoreListener(m_rectListeners, WindowListenerKind::RECT, listener);
}

P<IFrailEnum> CWindow::getRectListeners() const { return frailSnapshot(m_rectListeners); }

void CWindow::addVisibilityListener(IWindowVisibilityListener* listener) {
    m_visibilityListeners.add(listener, false);
}

void CWindow::addOwnedVisibilityListener(const P<IWindowVisibilityListener>& listener) {
    m_visibilityListeners.add(listener.get(), true);
}

bool CWindow::removeVisibilityListener(IWindowVisibilityListener* listener) {
    return m_visibilityListeners.remove(listener);
}

P<IFrailEnum> CWindow::getVisibilityListeners() const {
    return frailSnapshot(m_visibilityListeners);
}

void CWindow::setToolTip(const String& text) {
    m_toolTip = text;
    if (m_coreWindow) m_coreWindow->setToolTip(text);
}

String CWindow::getToolTip() const { return m_toolTip; }

void CWindow::addKeyTrigger(const P<IKeyTrigger>& trigger) {
    // Null triggers are ignored; adding the same trigger twice lists it twice.
    if (!trigger) return;
    m_keyTriggers.push_back(trigger);
    if (m_coreWindow) m_coreWindow->addKeyTrigger(trigger);
}

void CWindow::removeKeyTrigger(IKeyTrigger* trigger) {
    // Removes only the first matching entry; unknown triggers are ignored.
    auto listed = std::find_if(m_keyTriggers.begin(), m_keyTriggers.end(),
                               [trigger](const P<IKeyTrigger>& entry) { return entry.get() == trigger; });
    if (listed == m_keyTriggers.end()) return;
    // Held so the trigger stays alive for the core window call after it leaves the list.
    P<IKeyTrigger> removed = *listed;
    m_keyTriggers.erase(listed);
    if (m_coreWindow) m_coreWindow->removeKeyTrigger(removed);
}

P<IEnum> CWindow::getKeyTriggers() const {
    P<CArray> snapshot = CArray::create(__FILE__, __LINE__, 10);
    for (const P<IKeyTrigger>& trigger : m_keyTriggers) snapshot->add(trigger.get());
    return snapshot->createEnum();
}

void CWindow::handleKeyEvent(IKeyEvent* event) {
    if (m_coreWindow) m_coreWindow->handleKeyEvent(event);
}

void CWindow::resetKeyState(IWindow* origin) {
    if (m_coreWindow) m_coreWindow->resetKeyState(origin);
}

CSizeHint CWindow::toInnerHint(const CSizeHint& hint) {
    // Only the size is converted; the widthSet and heightSet flags are copied unchanged.
    if (!m_coreWindow) return hint;
    const CSize size = windowToClientSize(hint.getSize());
    return CSizeHint(size.width, size.height, hint.widthSet, hint.heightSet);
}

CSizeHint CWindow::toOuterHint(const CSizeHint& hint) {
    if (!m_coreWindow) return hint;
    const CSize size = clientToWindowSize(hint.getSize());
    return CSizeHint(size.width, size.height, hint.widthSet, hint.heightSet);
}

CPoint CWindow::toInnerPoint(const CPoint& point) {
    return m_coreWindow ? m_coreWindow->convertPoint(point) : point;
}

void CWindow::dispose() {
    // Repeated calls return here, so the teardown runs at most once.
    if (isDisposed()) return;
    // Destruct listeners run first, while children, parent and menu are still attached.
    m_destructListeners.notify([this](IObjectDestructListener* listener) {
        listener->onObjectDestruct(static_cast<IWindow*>(this));
    });
    removeAllChildren();
    detachFromParentWindow();
    setMenu(nullptr);
    CLayoutGroup::dispose();
}

P<CValueList> CWindow::getOptions() {
    // Options are created empty on first request if the constructor got none.
    if (!m_options) m_options = createObject<CValueList>(__FILE__, __LINE__, true);
    return m_options;
}

void CWindow::settleWindowSystems(const P<IWindowSystem>& fallback) {
    // Example: with no assigned system and a parent child-system S, both m_windowSystem and
    // m_childWindowSystem become S unless a child override is set.
    m_windowSystem = m_assignedWindowSystem ? m_assignedWindowSystem : fallback;
    m_childWindowSystem = m_childWindowSystemOverride ? m_childWindowSystemOverride : m_windowSystem;
}

void CWindow::realize() {
    if (m_coreWindow) return;
    P<IWindow> parent = m_parent;
    // Realization spreads downward only from a realized parent; a window without a parent, or
    // under an unrealized parent, stays unrealized until onRealized of an ancestor reaches it.
    if (!parent || !parent->hasCoreWindow()) return;
    settleWindowSystems(parent->getChildWindowSystem());
    createCoreWindow();
    onRealized();
}

void CWindow::unrealize() {
    if (!m_coreWindow) return;
    // Children, menu and display-link listeners are dealt with while this window's core window
    // still exists.
    onUnrealizing();
    releaseCoreWindow();
}

void CWindow::onRealized() {
    const std::vector<P<IWindow>> children = m_children;
    // Children are realized in reverse insertion order, from a copy of the list.
    for (auto child = children.rbegin(); child != children.rend(); ++child) (*child)->realize();
    if (P<IWindowMenu> menu = m_menu) menu->realize();
    m_displayLinkListeners.notify(
        [this](IWindowDisplayLinkListener* listener) { listener->onLinked(this); });
}

void CWindow::onUnrealizing() {
    // Listeners hear of the unlink before any child is unrealized, mirroring onRealized, which
    // notifies last.
    m_displayLinkListeners.notify(
        [this](IWindowDisplayLinkListener* listener) { listener->onUnlinked(this); });
    const std::vector<P<IWindow>> children = m_children;
    for (auto child = children.rbegin(); child != children.rend(); ++child) (*child)->unrealize();
    if (P<IWindowMenu> menu = m_menu) menu->unrealize();
}

void CWindow::releaseCoreWindow() {
    if (!m_coreWindow) return;
    // The text is cached first so getText keeps returning it after the core window is gone.
    m_text = m_coreWindow->getText();
    // The moved-out pointer releases the core window at the end of this scope.
    P<ICoreWindow> released = std::move(m_coreWindow);
}

void CWindow::invalidateLayout() {
    if (m_coreWindow) m_coreWindow->invalidateLayout();
    CLayoutGroup::invalidateLayout();
}

bool CWindow::updateLayout(bool first) {
    // The group update always runs, even when the core window already asks for another pass; the
    // result is true if either does.
    const bool coreAgain = m_coreWindow && m_coreWindow->updateLayout(first);
    const bool groupAgain = CLayoutGroup::updateLayout(first);
    return coreAgain || groupAgain;
}

void CWindow::finishLayout() {
    if (m_coreWindow) m_coreWindow->finishLayout();
    CLayoutGroup::finishLayout();
}

void CWindow::placeAt(const CPoint& position) {
    // Rect listeners fire only if the placement actually changed the rectangle, unlike
    // setPosition, setSize and setRect, which always notify.
    const CRect before = getRect();
    if (m_coreWindow) m_coreWindow->placeAt(position);
    CLayoutGroup::placeAt(position);
    if (getRect() != before) notifyRectListeners();
}

void CWindow::setSizeHint(const CSizeHint& hint) {
    if (m_coreWindow) m_coreWindow->setSizeHint(hint);
    CLayoutGroup::setSizeHint(hint);
}

CSizeHint CWindow::computeSizeHint(int kind) {
    // Example: a group hint of 100x40 and a core hint of 80x60 combine to 100x60. A dimension
    // counts as set only if both sides set it, and the adjuster for the kind has the last word.
    CSizeHint hint = CLayoutGroup::computeSizeHint(kind);
    if (m_coreWindow) {
        const CSizeHint core = m_coreWindow->computeSizeHint(kind);
        hint.width = std::max(hint.width, core.width);
        hint.height = std::max(hint.height, core.height);
        hint.widthSet = hint.widthSet && core.widthSet;
        hint.heightSet = hint.heightSet && core.heightSet;
    }
    if (P<ISizeHintAdjuster> adjuster = getSizeHintAdjuster(kind)) adjuster->adjustSizeHint(this, hint);
    return hint;
}

bool CWindow::hasDynamicSizeHint() {
    // The group check always runs; the core window is asked only when the group reports no dynamic
    // hint.
    const bool group = CLayoutGroup::hasDynamicSizeHint();
    return group || (m_coreWindow && m_coreWindow->hasDynamicSizeHint());
}

void CWindow::adjustSize(CSize& size) {
    // The base adjusts the size first; the core window then sees and may change the result.
    CLayoutGroup::adjustSize(size);
    if (m_coreWindow) m_coreWindow->adjustSize(size);
}

void CWindow::raise() {
    if (m_coreWindow) m_coreWindow->raise();
    // Keeps the parent's stacking list in step with the core window's own raise.
    if (P<IWindow> parent = m_parent) parent->raiseChild(this);
}

P<IWindowSystem> CWindow::getChildWindowSystem() const { return m_childWindowSystem; }

void CWindow::setUp(const String& text, IWindow* parent, const P<ILayoutGroup>& group,
                    const P<IBase>& layoutData) {
    // Layout data and text are set before the window joins its parent, which may realize it.
    if (layoutData) setLayoutData(layoutData);
    setText(text);
    if (parent) parent->addChild(this, group);
}

void CWindow::setHasFocus(bool focused) {
    m_hasFocus = focused;
    // Both gaining and losing focus make the parent reset its key state, with this window named as
    // the origin.
    if (P<IWindow> parent = m_parent) parent->resetKeyState(this);
}

void CWindow::setPosition(const CPoint& position) {
    if (m_coreWindow) m_coreWindow->setPosition(position);
    CLayoutGroup::setPosition(position);
    notifyRectListeners();
}

void CWindow::setSize(const CSize& size) {
    if (m_coreWindow) m_coreWindow->setSize(size);
    CLayoutGroup::setSize(size);
    notifyRectListeners();
}

void CWindow::setRect(const CRect& rect) {
    if (m_coreWindow) m_coreWindow->setRect(rect);
    CLayoutGroup::setRect(rect);
    notifyRectListeners();
}

P<IBase> CWindow::queryCoreComponent(const std::type_info& type) {
    return m_coreWindow ? m_coreWindow->queryComponent(type) : P<IBase>();
}

void CWindow::onValueChanged(IObservableValueList* list, const String& name) {
    // Property changes reach the core window only while it exists and only for this window's own
    // properties list.
    if (m_coreWindow && list == m_properties.get()) m_coreWindow->onPropertyChanged(name);
}

void CWindow::onValueAdded(IObservableValueList* list, const String& name) {
    if (m_coreWindow && list == m_properties.get()) m_coreWindow->onPropertyAdded(name);
}

void CWindow::onValueRemoved(IObservableValueList* list, const String& name) {
    if (m_coreWindow && list == m_properties.get()) m_coreWindow->onPropertyRemoved(name);
}

void CWindow::onValuesCleared(IObservableValueList* list) {
    if (m_coreWindow && list == m_properties.get()) m_coreWindow->onPropertiesCleared();
}

void CWindow::setDragDropListener(IDragDropListener* listener) {
    // The non-owning overload stores a frail reference; the overload below passes and keeps a
    // strong one.
    if (m_coreWindow) m_coreWindow->setDragDropListener(listener, false);
    m_dragDropListener = PFrail<IDragDropListener>(listener);
}

void CWindow::setDragDropListener(const P<IDragDropListener>& listener) {
    if (m_coreWindow) m_coreWindow->setDragDropListener(listener.get(), true);
    m_dragDropListener = PFrail<IDragDropListener>(listener.get(), true);
}

PFrail<IDragDropListener> CWindow::getDragDropListener() const { return m_dragDropListener; }

void CWindow::notifyRectListeners() {
    m_rectListeners.notify([this](IWindowRectListener* listener) { listener->onRectChanged(this); });
}

int CWindow::indexOfChild(const IWindow* child) const {
    // Linear search by identity; returns -1 when the window is not a child.
    for (size_t i = 0; i < m_children.size(); ++i) {
        if (m_children[i].get() == child) return static_cast<int>(i);
    }
    return -1;
}

}  // namespace peru::gui
