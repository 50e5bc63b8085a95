#pragma once
// The native window behind a framework window, made by a factory of the
// window system and implemented by the platform's controls. The framework
// window keeps its whole state itself and mirrors every change here.
//
// A new core window reads the window's state when it is made: the parent,
// text, attachment, colours (getTextColor and getBackgroundColor answer
// false while unset), visibility, enablement, rectangle, font, menu, mouse
// cursor, tooltip, key triggers, focus-order provider, size-hint adjusters,
// accepts-files flag, drag-and-drop listener and the seven listener lists of
// WindowListenerKind, which it dispatches the input events to. When its
// native window gains or loses the focus it forgets recorded keys, calls the
// window's setHasFocus and tells the focus listeners.

#include <cstdint>
#include <typeinfo>

#include "peru/IBase.h"
#include "peru/P.h"
#include "peru/String.h"
#include "peru/gui/CPoint.h"
#include "peru/gui/CRect.h"
#include "peru/gui/CSize.h"
#include "peru/gui/CSizeHint.h"

namespace peru {
class IKeyTrigger;
}

namespace peru::gui {

class IDragDropListener;
class IFocusOrder;
class IFont;
class IKeyEvent;
class IMouseCursor;
class ISizeHintAdjuster;
class IWindow;
class IWindowMenu;

// The listener lists a core window dispatches to, with the interface its
// listeners implement.
enum class WindowListenerKind {
    MOUSE_CROSS,   // IMouseCrossListener
    MOUSE_MOVE,    // IMouseMoveListener
    MOUSE_DRAG,    // IMouseDragListener
    MOUSE_BUTTON,  // IMouseButtonListener
    FILE_DROP,     // IFileDropListener
    FOCUS,         // IWindowFocusListener
    RECT,          // IWindowRectListener
};

class ICoreWindow : public virtual IBase {
public:
    virtual void setText(const String& text) = 0;
    virtual String getText() = 0;
    virtual void setAttachment(const P<IBase>& attachment) = 0;
    // Colours: red in bits 0-7, green 8-15, blue 16-23. A reset colour is
    // the system default.
    virtual void setTextColor(uint32_t colour) = 0;
    virtual void resetTextColor() = 0;
    virtual void setBackgroundColor(uint32_t colour) = 0;
    virtual void resetBackgroundColor() = 0;
    virtual void setVisible(bool visible) = 0;
    // Whether the native window is visible on screen.
    virtual bool isVisibleOnScreen() = 0;
    virtual void setEnabled(bool enabled) = 0;
    virtual void setFocus() = 0;
    virtual void setFocusOrder(const P<IFocusOrder>& focusOrder) = 0;

    virtual void setPosition(const CPoint& position) = 0;
    virtual void setSize(const CSize& size) = 0;
    virtual void setRect(const CRect& rect) = 0;
    virtual CRect getRect() = 0;
    virtual CRect getClientRect() = 0;
    // Where the client area starts inside the outer rectangle.
    virtual CPoint getClientOffset() = 0;
    virtual CSize clientToWindowSize(const CSize& size) = 0;
    // A further size conversion of the platform; its meaning is the core's.
    virtual CSize convertSize(const CSize& size) = 0;
    virtual CSize windowToClientSize(const CSize& size) = 0;
    // From the outer to the inner coordinates of the window.
    virtual CPoint convertPoint(const CPoint& point) = 0;
    // Brings the native window to the front.
    virtual void raise() = 0;
    virtual void setSizeHintAdjuster(int kind, const P<ISizeHintAdjuster>& adjuster) = 0;
    virtual void setMouseCursor(const P<IMouseCursor>& cursor) = 0;

    // The listener implements the kind's interface; strong keeps it alive.
    virtual void addListener(WindowListenerKind kind, IBase* listener, bool strong) = 0;
    // Removes the first entry of the listener; false when there is none.
    virtual bool removeListener(WindowListenerKind kind, IBase* listener) = 0;

    // The core window's platform-specific interface.
    virtual IBase* getPlatformWindow() = 0;

    virtual void invalidateLayout() = 0;
    virtual bool updateLayout(bool first) = 0;
    virtual void finishLayout() = 0;
    virtual void placeAt(const CPoint& position) = 0;
    virtual void setSizeHint(const CSizeHint& hint) = 0;
    virtual CSizeHint computeSizeHint(int kind) = 0;
    virtual bool hasDynamicSizeHint() = 0;
    virtual void adjustSize(CSize& size) = 0;

    // Null stands for the whole window.
    virtual void repaint(const CRect* rect, bool withChildren) = 0;
    virtual void invalidate(const CRect* rect, bool withChildren) = 0;
    virtual void update() = 0;

    // Null selects the default GUI font.
    virtual void setFont(const P<IFont>& font) = 0;
    virtual P<IFont> createDefaultFont() = 0;
    // The size of the text in the font (the window's font for null).
    virtual CSize measureText(const String& text, IFont* font) = 0;
    virtual void setAcceptsFiles(bool accepts) = 0;

    // The menu is about to change; null removes the native menu.
    virtual void menuChanging(IWindowMenu* menu) = 0;
    virtual void setMenu(IWindowMenu* menu) = 0;

    // One of the core window's parts by type, or null.
    virtual P<IBase> queryComponent(const std::type_info& type) = 0;

    // Changes of the window's property list.
    virtual void onPropertyChanged(const String& name) = 0;
    virtual void onPropertyAdded(const String& name) = 0;
    virtual void onPropertyRemoved(const String& name) = 0;
    virtual void onPropertiesCleared() = 0;

    virtual void setDragDropListener(IDragDropListener* listener, bool strong) = 0;
    virtual void setToolTip(const String& text) = 0;
    virtual void addKeyTrigger(const P<IKeyTrigger>& trigger) = 0;
    virtual void removeKeyTrigger(IKeyTrigger* trigger) = 0;
    // Records the key, then passes the event to the parent window.
    virtual void handleKeyEvent(IKeyEvent* event) = 0;
    // Forgets the keys that are down, then passes on to the parent window.
    virtual void resetKeyState(IWindow* origin) = 0;
    virtual void setSkin(const P<IBase>& skin) = 0;
};

}  // namespace peru::gui
