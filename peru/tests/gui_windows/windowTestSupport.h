/*
 * Supplies the test doubles that window tests build on. WindowFixture registers one CFakeFactory
 * under all three core factory keys, so every window a test makes, frame or child, gets a
 * CFakeCoreWindow. That core window copies its window's state into `read` when it is constructed,
 * then appends one text line per call to `calls`. Tests compare those lines, and the listener
 * logs, against expected text built with the show and utf8 helpers. The factory's configure hook
 * runs before the new core window reaches its window, so scripted answers such as border,
 * contentHint, updateAnswer or modalResult belong there.
 */
#pragma once
// Recording fakes of the native side of the window model: a window system
// with one fake factory for plain, frame and modal frame core windows, core
// windows that record every call and answer scripted values, a drawing
// target, a timer manager driven by hand, listeners that write to a log and
// a log sink that keeps the lines of one component.

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "peru/CError.h"
#include "peru/CLogBase.h"
#include "peru/CObject.h"
#include "peru/IAction.h"
#include "peru/IEnum.h"
#include "peru/IKeyTrigger.h"
#include "peru/ILogManager.h"
#include "peru/IObjectDestructListener.h"
#include "peru/ITimer.h"
#include "peru/ITimerManager.h"
#include "peru/TFrailArray.h"
#include "peru/cast.h"
#include "peru/createObject.h"
#include "peru/stringConv.h"
#include "peru/gui/CFrameWindow.h"
#include "peru/gui/CWindow.h"
#include "peru/gui/CWindowSystemBase.h"
#include "peru/gui/ICoreFrameWindowFactory.h"
#include "peru/gui/ICoreModalFrameWindow.h"
#include "peru/gui/ICoreModalFrameWindowFactory.h"
#include "peru/gui/IDragDropListener.h"
#include "peru/gui/IDraw.h"
#include "peru/gui/IFileDropEvent.h"
#include "peru/gui/IFocusOrder.h"
#include "peru/gui/IFont.h"
#include "peru/gui/IFrameWindowListener.h"
#include "peru/gui/IKeyEvent.h"
#include "peru/gui/IModalFrameWindow.h"
#include "peru/gui/IMouseButtonEvent.h"
#include "peru/gui/IMouseCrossEvent.h"
#include "peru/gui/IMouseCursor.h"
#include "peru/gui/IMouseDragEvent.h"
#include "peru/gui/IMouseMoveEvent.h"
#include "peru/gui/IShapeMask.h"
#include "peru/gui/ISizeHintAdjuster.h"
#include "peru/gui/IWindowMenu.h"
#include "peru/gui/coreWindowFactoryTypes.h"

namespace peru::gui::test {

using Log = std::vector<std::string>;

// Converts through UTF-8; a null data pointer becomes an empty string, because building a
// std::string from a null pointer is undefined.
inline std::string utf8(const String& text) {
    const String encoded = toUTF8String(text);
    const auto* bytes = static_cast<const char*>(encoded.getData());
    return bytes ? std::string(bytes) : std::string();
}

// Prints a point as "x,y", for example CPoint(3,4) gives "3,4".
inline std::string show(const CPoint& p) { return std::to_string(p.x) + "," + std::to_string(p.y); }
inline std::string show(const CSize& s) { return std::to_string(s.width) + "x" + std::to_string(s.height); }
// Prints position then size, for example CRect(1,2,30,40) gives "1,2 30x40".
inline std::string show(const CRect& r) {
    return show(CPoint(r.x, r.y)) + " " + show(CSize(r.width, r.height));
}
// Appends the two set flags to the size, for example a 10x20 hint with only width set gives "10x20
// w-", and with neither set gives "10x20 --".
inline std::string show(const CSizeHint& h) {
    return show(h.getSize()) + (h.widthSet ? " w" : " -") + (h.heightSet ? "h" : "-");
}
// A null rect means the whole window, so repaint(nullptr, ...) logs "all".
inline std::string show(const CRect* r) { return r ? show(*r) : std::string("all"); }

// A counted object whose destruction is seen through a flag.
class CLifeProbe : public CObject {
public:
    // The flag pointer is optional; with null the destructor reports nothing.
    explicit CLifeProbe(bool* destroyed = nullptr) : m_destroyed(destroyed) {}
    // Tests drop their references and then read the flag to learn whether the code under test
    // still holds the object.
    ~CLifeProbe() override {
        if (m_destroyed) *m_destroyed = true;
    }

private:
    bool* m_destroyed;
};

// Fixed metrics keep text-height arithmetic predictable: ascent plus descent is 13, plus leading
// is 14.
class CTestFont : public CLifeProbe, public virtual IFont {
public:
    int getAscent() override { return 10; }
    int getDescent() override { return 3; }
    int getExternalLeading() override { return 1; }
};
class CTestCursor : public CLifeProbe, public virtual IMouseCursor {};
class CTestDragDropListener : public CLifeProbe, public virtual IDragDropListener {
public:
    using CLifeProbe::CLifeProbe;
};
class CTestAction : public CLifeProbe, public virtual IAction {
public:
    using CLifeProbe::CLifeProbe;
    void execute() override {}
};

// Ignores the window argument and returns whichever public field the test set; any unset direction
// answers null.
class CTestFocusOrder : public CLifeProbe, public virtual IFocusOrder {
public:
    P<IWindow> getFirst(IWindow*) override { return first; }
    P<IWindow> getNext(IWindow*) override { return next; }
    P<IWindow> getLast(IWindow*) override { return last; }
    P<IWindow> getPrevious(IWindow*) override { return previous; }
    P<IWindow> first, next, last, previous;
};

class CTestAdjuster : public CLifeProbe, public virtual ISizeHintAdjuster {
public:
    // The large offset makes an adjusted hint easy to spot, for example width 50 becomes 1050.
    void adjustSizeHint(IWindow*, CSizeHint& hint) override { hint.width += 1000; }
};

class CTestKeyTrigger : public CLifeProbe, public virtual IKeyTrigger {
public:
    String getName() const override { return String("trigger"); }
    void setEnabled(bool) override {}
    bool isEnabled() const override { return true; }
    int getCombinationCount() const override { return 0; }
    P<IKeyCombination> getCombination(int) const override { return nullptr; }
    int64_t getTimeout() const override { return 0; }
    // Any path that reaches the callback list throws, so such a call fails the test rather than
    // passing unnoticed.
    CKeyTriggerCallbackList& getCallbacks() override { throw std::logic_error("not used"); }
};

// Writes "<name> attach", "realize", ... to a log.
class CTestMenu : public CObject, public virtual IWindowMenu {
public:
    // Holds the log by reference, so the log must outlive the menu.
    CTestMenu(std::string name, Log& log) : m_name(std::move(name)), m_log(log) {}
    void attach(IWindow*) override { m_log.push_back(m_name + " attach"); }
    void detach(IWindow*) override { m_log.push_back(m_name + " detach"); }
    void realize() override { m_log.push_back(m_name + " realize"); }
    void unrealize() override { m_log.push_back(m_name + " unrealize"); }

private:
    std::string m_name;
    Log& m_log;
};

class CTestShape : public CObject, public virtual IShapeMask {
public:
    CTestShape(int width, int height, std::vector<uint8_t> bytes = {})
        : m_size(width, height), m_bytes(std::move(bytes)) {}
    CSize getSize() const override { return m_size; }
    // An empty byte vector stands for "no mask data" and is reported as a null pointer.
    const uint8_t* getData() const override { return m_bytes.empty() ? nullptr : m_bytes.data(); }

private:
    CSize m_size;
    std::vector<uint8_t> m_bytes;
};

// Every listener interface of the window model; each call writes
// "<name> <what>" to the log.
class CRecordingListener : public CLifeProbe,
                           public virtual IMouseCrossListener,
                           public virtual IMouseMoveListener,
                           public virtual IMouseButtonListener,
                           public virtual IMouseDragListener,
                           public virtual IFileDropListener,
                           public virtual IWindowFocusListener,
                           public virtual IWindowRectListener,
                           public virtual IWindowVisibilityListener,
                           public virtual IWindowDisplayLinkListener,
                           public virtual IObjectDestructListener,
                           public virtual IFrameWindowListener {
public:
    // The log is held by reference and must outlive the listener; destroyed is the optional
    // CLifeProbe flag.
    CRecordingListener(std::string name, Log& log, bool* destroyed = nullptr)
        : CLifeProbe(destroyed), m_name(std::move(name)), m_log(log) {}

    // Logs the event type as its numeric value.
    void onMouseCross(IMouseCrossEvent* e) override { say("cross " + std::to_string(e->getType())); }
    void onMouseMove(IMouseMoveEvent* e) override { say("move " + show(e->getPosition())); }
    void onMouseButton(IMouseButtonEvent* e) override { say("button " + std::to_string(e->getType())); }
    void onDragStart(IMouseDragEvent*) override { say("drag start"); }
    void onDragMove(IMouseDragEvent*) override { say("drag move"); }
    void onDragEnd(IMouseDragEvent*, bool) override { say("drag end"); }
    void onFileDrop(IFileDropEvent*) override { say("drop"); }
    // Reads hasFocus at the time of the call, so the line shows the state after the change.
    void onFocusChanged(IWindow* w) override { say(std::string("focus ") + (w->hasFocus() ? "in" : "out")); }
    void onRectChanged(IWindow* w) override { say("rect " + show(w->getRect())); }
    // Logs first, then runs the optional hook, so a test can act from inside the notification, for
    // example by changing the window again.
    void onVisibilityChanged(IWindow* w) override {
        say(std::string("visibility ") + (w->isVisible() ? "on" : "off"));
        if (onVisibility) onVisibility();
    }
    void onLinked(IWindow*) override { say("linked"); }
    void onUnlinked(IWindow*) override { say("unlinked"); }
    void onObjectDestruct(IBase*) override { say("destruct"); }
    // Never vetoes a close request.
    bool onCloseRequest(IFrameWindow*) override { return true; }
    void onClose(IFrameWindow*) override {}

    std::function<void()> onVisibility;

private:
    void say(const std::string& what) { m_log.push_back(m_name + " " + what); }
    std::string m_name;
    Log& m_log;
};

// What a new core window read from its window.
struct ReadState {
    IWindow* parent = nullptr;
    std::string text;
    IBase* attachment = nullptr;
    bool hasTextColor = false;
    uint32_t textColor = 0;
    bool hasBackgroundColor = false;
    uint32_t backgroundColor = 0;
    bool visible = false;
    bool enabled = false;
    CRect rect;
    IBase* font = nullptr;
    IBase* menu = nullptr;
    IBase* cursor = nullptr;
    std::string toolTip;
    std::vector<IBase*> keyTriggers;
    IBase* focusOrder = nullptr;
    // Indexed by size hint adjuster kind 0 to 2, the same indexes readState passes to
    // getSizeHintAdjuster.
    IBase* adjusters[3] = {};
    bool acceptsFiles = false;
    IBase* dragDropListener = nullptr;
    bool dragDropStrong = false;
    // Per WindowListenerKind: each entry's pointer and strong flag.
    std::vector<std::pair<IBase*, bool>> listeners[7];
    // Frame windows.
    int style = -1;
    // readState returns before filling this and the fields below when the window is not an
    // IFrameWindow, so they keep their defaults, and style stays -1.
    IBase* owner = nullptr;
    bool resizable = false;
    bool alwaysOnTop = false;
    double opacity = 0;
    IBase* shape = nullptr;
    bool maximized = false;
    IBase* closeAction = nullptr;
    std::vector<std::pair<IBase*, bool>> frameListeners;
};

// Drains the enumeration, so it cannot be read again; entries must be non-null. Each entry keeps
// its pointer and whether it was held strongly.
inline std::vector<std::pair<IBase*, bool>> entriesOf(const P<IFrailEnum>& entries) {
    std::vector<std::pair<IBase*, bool>> result;
    while (entries->hasMoreElements()) {
        const PFrail<IBase> entry = entries->next();
        result.emplace_back(entry.get(), entry.isStrong());
    }
    return result;
}

// A core window (plain, frame or modal frame) that reads its window's state
// when it is made, records every call as a line of text and answers the
// values scripted in its public fields. Its own listener lists hold strong
// entries with a reference, as a native core window does.
class CFakeCoreWindow : public CObject, public virtual ICoreModalFrameWindow {
public:
    // Reads the window during construction, so `read` shows the window exactly as it was when the
    // factory made this core.
    CFakeCoreWindow(IWindow* window, const std::string& kindName) : kind(kindName), m_window(window) {
        readState();
    }

    // Also seeds the live listeners lists, with the same strong flags, and copies text and
    // maximized into the live fields. A second call would append to keyTriggers and to the live
    // listeners again, so it is meant to run once.
    void readState() {
        read.parent = m_window->getParentWindow().get();
        text = read.text = utf8(m_window->getText());
        read.attachment = m_window->getAttachment().get();
        read.hasTextColor = m_window->getTextColor(read.textColor);
        read.hasBackgroundColor = m_window->getBackgroundColor(read.backgroundColor);
        read.visible = m_window->isVisible();
        read.enabled = m_window->isEnabled();
        read.rect = m_window->getRect();
        read.font = m_window->getFont().get();
        read.menu = m_window->getMenu().get();
        read.cursor = m_window->getMouseCursor().get();
        read.toolTip = utf8(m_window->getToolTip());
        for (P<IEnum> triggers = m_window->getKeyTriggers(); triggers->hasMoreElements();) {
            read.keyTriggers.push_back(triggers->next().get());
        }
        read.focusOrder = m_window->getFocusOrder().get();
        for (int kind = 0; kind < 3; ++kind) read.adjusters[kind] = m_window->getSizeHintAdjuster(kind).get();
        read.acceptsFiles = m_window->acceptsFiles();
        const PFrail<IDragDropListener> dragDrop = m_window->getDragDropListener();
        read.dragDropListener = dragDrop.get();
        read.dragDropStrong = dragDrop.isStrong();
        // The position in this array is the index that dispatch, countListener and addListener
        // reach through static_cast<int>(WindowListenerKind). The order must match that enum's
        // values, which is why drag comes before button.
        const P<IFrailEnum> lists[7] = {m_window->getMouseCrossListeners(), m_window->getMouseMoveListeners(),
                                        m_window->getMouseDragListeners(), m_window->getMouseButtonListeners(),
                                        m_window->getFileDropListeners(), m_window->getFocusListeners(),
                                        m_window->getRectListeners()};
        for (int kind = 0; kind < 7; ++kind) {
            read.listeners[kind] = entriesOf(lists[kind]);
            for (const auto& [listener, strong] : read.listeners[kind]) {
                listeners[kind].push_back(PFrail<IBase>(listener, strong));
            }
        }
        // Plain windows end here, leaving the frame fields at their defaults.
        auto* frame = tryCast<IFrameWindow>(m_window);
        if (!frame) return;
        read.style = frame->getStyle();
        read.owner = frame->getOwner().get();
        read.resizable = frame->isResizable();
        read.alwaysOnTop = frame->isAlwaysOnTop();
        read.opacity = frame->getOpacity();
        read.shape = frame->getShape().get();
        maximized = read.maximized = frame->isMaximized();
        read.closeAction = frame->getCloseAction().get();
        read.frameListeners = entriesOf(frame->getFrameWindowListeners());
    }

    // Calls every listener of the kind, last first, as the native window
    // does when it dispatches an input event.
    template <class T, class Call>
    void dispatch(WindowListenerKind kind, Call&& call) {
        // Iterates over a copy, so a listener that adds or removes listeners while it is called
        // does not disturb the loop. Every entry of that kind must cast to T.
        const std::vector<PFrail<IBase>> snapshot = listeners[static_cast<int>(kind)];
        for (auto entry = snapshot.rbegin(); entry != snapshot.rend(); ++entry) {
            P<T> listener(cast<T>(entry->get()));
            call(listener.get());
        }
    }

    // Counts matches rather than testing membership, so a test can tell a listener added twice
    // from one added once or not at all.
    int countListener(WindowListenerKind kind, const IBase* listener) const {
        int count = 0;
        for (const PFrail<IBase>& entry : listeners[static_cast<int>(kind)]) count += entry.get() == listener;
        return count;
    }

    // Keeps the text so that getText returns it, as a native window would.
    void setText(const String& t) override {
        text = utf8(t);
        say("setText " + text);
    }
    String getText() override { return stringFromUTF8(text.c_str()); }
    void setAttachment(const P<IBase>& a) override { say(a ? "setAttachment" : "setAttachment null"); }
    void setTextColor(uint32_t c) override { say("setTextColor " + std::to_string(c)); }
    void resetTextColor() override { say("resetTextColor"); }
    void setBackgroundColor(uint32_t c) override { say("setBackgroundColor " + std::to_string(c)); }
    void resetBackgroundColor() override { say("resetBackgroundColor"); }
    void setVisible(bool v) override { say(std::string("setVisible ") + (v ? "1" : "0")); }
    bool isVisibleOnScreen() override { return visibleOnScreen; }
    void setEnabled(bool e) override { say(std::string("setEnabled ") + (e ? "1" : "0")); }
    void setFocus() override { say("setFocus"); }
    void setFocusOrder(const P<IFocusOrder>& o) override { say(o ? "setFocusOrder" : "setFocusOrder null"); }
    // setPosition, setSize and setRect all update rect, so getRect reflects the last call.
    void setPosition(const CPoint& p) override {
        rect.x = p.x;
        rect.y = p.y;
        say("setPosition " + show(p));
    }
    void setSize(const CSize& s) override {
        rect.width = s.width;
        rect.height = s.height;
        say("setSize " + show(s));
    }
    void setRect(const CRect& r) override {
        rect = r;
        say("setRect " + show(r));
    }
    CRect getRect() override { return rect; }
    CRect getClientRect() override { return clientRect; }
    CPoint getClientOffset() override { return clientOffset; }
    // Adds the border on both sides, for example border 2 turns 10x10 into 14x14;
    // windowToClientSize does the reverse.
    CSize clientToWindowSize(const CSize& s) override { return CSize(s.width + 2 * border, s.height + 2 * border); }
    // Doubles both sides, for example 3x4 gives 6x8, so a converted size is easy to tell from an
    // unconverted one.
    CSize convertSize(const CSize& s) override { return CSize(s.width * 2, s.height * 2); }
    CSize windowToClientSize(const CSize& s) override { return CSize(s.width - 2 * border, s.height - 2 * border); }
    // Shifts by one border width, for example border 2 maps 5,5 to 3,3.
    CPoint convertPoint(const CPoint& p) override { return CPoint(p.x - border, p.y - border); }
    void raise() override { say("raise"); }
    void setSizeHintAdjuster(int kind, const P<ISizeHintAdjuster>&) override {
        say("setSizeHintAdjuster " + std::to_string(kind));
    }
    void setMouseCursor(const P<IMouseCursor>& c) override { say(c ? "setMouseCursor" : "setMouseCursor null"); }
    // Appends even when the listener is already present, so duplicates are kept.
    void addListener(WindowListenerKind kind, IBase* listener, bool strong) override {
        listeners[static_cast<int>(kind)].push_back(PFrail<IBase>(listener, strong));
        say("addListener " + std::to_string(static_cast<int>(kind)) + (strong ? " strong" : " frail"));
    }
    // Logs before searching and removes only the first match; it answers false, with the line
    // still logged, when the listener is absent.
    bool removeListener(WindowListenerKind kind, IBase* listener) override {
        say("removeListener " + std::to_string(static_cast<int>(kind)));
        auto& list = listeners[static_cast<int>(kind)];
        for (auto entry = list.begin(); entry != list.end(); ++entry) {
            if (entry->get() != listener) continue;
            list.erase(entry);
            return true;
        }
        return false;
    }
    // Hands out the fake itself as the platform window.
    IBase* getPlatformWindow() override { return static_cast<ICoreWindow*>(this); }
    void invalidateLayout() override { say("invalidateLayout"); }
    // Counts passes in updatePasses and answers false unless updateAnswer is set, which receives
    // the first flag.
    bool updateLayout(bool first) override {
        say(std::string("updateLayout ") + (first ? "1" : "0"));
        ++updatePasses;
        return updateAnswer ? updateAnswer(first) : false;
    }
    void finishLayout() override { say("finishLayout"); }
    // The native window takes the position and the size of the last hint.
    void placeAt(const CPoint& p) override {
        // Ignores the hint's set flags, for example a hint of 80x30 and placeAt(5,6) give rect 5,6
        // 80x30.
        rect = CRect(p.x, p.y, hint.width, hint.height);
        say("placeAt " + show(p));
    }
    void setSizeHint(const CSizeHint& h) override {
        hint = h;
        say("setSizeHint " + show(h));
    }
    // Uses the contentHint script when present, otherwise a default CSizeHint.
    CSizeHint computeSizeHint(int kind) override {
        say("computeSizeHint " + std::to_string(kind));
        return contentHint ? contentHint() : CSizeHint();
    }
    bool hasDynamicSizeHint() override { return dynamicSizeHint; }
    // Grows the width by one so a test can see the adjustment was applied, for example 40x20
    // becomes 41x20.
    void adjustSize(CSize& s) override {
        s.width += 1;
        say("adjustSize");
    }
    // For example repaint(nullptr, true) logs "repaint all children".
    void repaint(const CRect* r, bool c) override { say("repaint " + show(r) + (c ? " children" : "")); }
    void invalidate(const CRect* r, bool c) override { say("invalidate " + show(r) + (c ? " children" : "")); }
    void update() override { say("update"); }
    void setFont(const P<IFont>& f) override { say(f ? "setFont" : "setFont null"); }
    // Returns a new CTestFont on every call.
    P<IFont> createDefaultFont() override { return createObject<CTestFont>(__FILE__, __LINE__); }
    // Seven units per character and 12 high, whatever the font, for example "abc" measures 21x12.
    CSize measureText(const String& t, IFont*) override { return CSize(7 * t->getLength(), 12); }
    void setAcceptsFiles(bool a) override { say(std::string("setAcceptsFiles ") + (a ? "1" : "0")); }
    void menuChanging(IWindowMenu* m) override { say(m ? "menuChanging" : "menuChanging null"); }
    void setMenu(IWindowMenu* m) override { say(m ? "setMenu" : "setMenu null"); }
    // Compares type_info addresses, so the test must set componentType to the address of the very
    // type_info it expects to be asked for.
    P<IBase> queryComponent(const std::type_info& type) override {
        return component && componentType == &type ? component : nullptr;
    }
    void onPropertyChanged(const String& n) override { say("propertyChanged " + utf8(n)); }
    void onPropertyAdded(const String& n) override { say("propertyAdded " + utf8(n)); }
    void onPropertyRemoved(const String& n) override { say("propertyRemoved " + utf8(n)); }
    void onPropertiesCleared() override { say("propertiesCleared"); }
    void setDragDropListener(IDragDropListener* l, bool strong) override {
        // For example a null listener held strongly logs "setDragDropListener null strong".
        say(std::string("setDragDropListener ") + (l ? "" : "null ") + (strong ? "strong" : "frail"));
    }
    void setToolTip(const String& t) override { say("setToolTip " + utf8(t)); }
    void addKeyTrigger(const P<IKeyTrigger>&) override { say("addKeyTrigger"); }
    void removeKeyTrigger(IKeyTrigger*) override { say("removeKeyTrigger"); }
    void handleKeyEvent(IKeyEvent* e) override { say("handleKeyEvent " + std::to_string(e->getKeyCode())); }
    void resetKeyState(IWindow*) override { say("resetKeyState"); }
    void setSkin(const P<IBase>& s) override { say(s ? "setSkin" : "setSkin null"); }

    void setResizable(bool r) override { say(std::string("setResizable ") + (r ? "1" : "0")); }
    void setAlwaysOnTop(bool a) override { say(std::string("setAlwaysOnTop ") + (a ? "1" : "0")); }
    void setShape(const P<IShapeMask>& s) override { say(s ? "setShape" : "setShape null"); }
    // std::to_string prints six decimals, and the first four characters are kept, so 0.5 logs
    // "setOpacity 0.50".
    void setOpacity(double o) override { say("setOpacity " + std::to_string(o).substr(0, 4)); }
    void setCloseAction(const P<IAction>& a) override { say(a ? "setCloseAction" : "setCloseAction null"); }
    // Always null, whatever setCloseAction received.
    P<IAction> getCloseAction() override { return nullptr; }
    void addFrameWindowListener(IFrameWindowListener*) override { say("addFrameWindowListener"); }
    void addOwnedFrameWindowListener(IFrameWindowListener*) override { say("addOwnedFrameWindowListener"); }
    // Frame listeners are only logged, not stored, so removal always reports success.
    bool removeFrameWindowListener(IFrameWindowListener*) override {
        say("removeFrameWindowListener");
        return true;
    }
    void centerOnScreen() override { say("centerOnScreen"); }
    // Stores the flag so that isMaximized agrees with the last call.
    void setMaximized(bool m) override {
        maximized = m;
        say(std::string("setMaximized ") + (m ? "1" : "0"));
    }
    bool isMaximized() override { return maximized; }
    CRect getRestoreRect() override { return restoreRect; }

    void setCloseResult(int r) override { say("setCloseResult " + std::to_string(r)); }
    // Logs whether the window is visible at the moment the modal run starts, then returns
    // modalResult at once without waiting.
    int runModal() override {
        say(std::string("runModal visible ") + (m_window->isVisible() ? "1" : "0"));
        return modalResult;
    }
    void endModal(int r) override { say("endModal " + std::to_string(r)); }

    // The core keeps no reference to its window; the pointer is valid only while the window lives.
    IWindow* window() const { return m_window; }

    // Lines of the calls whose text starts with the prefix.
    Log callsStartingWith(const std::string& prefix) const {
        Log found;
        for (const std::string& call : calls) {
            if (call.rfind(prefix, 0) == 0) found.push_back(call);
        }
        return found;
    }

    std::string kind;
    ReadState read;
    Log calls;
    // Seeded by readState, then changed by addListener and removeListener; dispatch and
    // countListener read it.
    std::vector<PFrail<IBase>> listeners[7];
    std::string text;
    bool visibleOnScreen = true;
    CRect rect;
    CSizeHint hint;
    CRect clientRect;
    CPoint clientOffset;
    int border = 0;
    std::function<bool(bool)> updateAnswer;
    int updatePasses = 0;
    std::function<CSizeHint()> contentHint;
    bool dynamicSizeHint = false;
    bool maximized = false;
    CRect restoreRect;
    int modalResult = 0;
    // Returned by queryComponent only when componentType matches too.
    P<IBase> component;
    const std::type_info* componentType = nullptr;

private:
    void say(const std::string& call) { calls.push_back(call); }
    // Raw pointer; the window owns the core, not the other way round.
    IWindow* m_window;
};

// Makes plain core windows for CTestWindow.
class ITestCoreWindowFactory : public virtual IBase {
public:
    // The window system stores factories as IBase; CTestWindow casts the stored object back to
    // this interface.
    virtual P<ICoreWindow> create(IWindow* window) = 0;
};

// One factory for every kind of core window; configure scripts each new
// core window before its window uses it.
class CFakeFactory : public CObject,
                     public virtual ITestCoreWindowFactory,
                     public virtual ICoreFrameWindowFactory,
                     public virtual ICoreModalFrameWindowFactory {
public:
    // With failWith set, it throws before anything is made, so created and last stay unchanged.
    P<ICoreWindow> create(IWindow* window) override {
        if (failWith) throw CError(String(failWith));
        return P<ICoreWindow>(make(window, "plain").get());
    }
    // Keeps the options so a test can inspect what the frame window passed in.
    P<ICoreFrameWindow> create(IFrameWindow* window, const P<CValueList>& options) override {
        lastOptions = options;
        return P<ICoreFrameWindow>(make(window, "frame").get());
    }
    P<ICoreFrameWindow> createAround(IFrameWindow* window, int handle) override {
        // The kind records the handle, for example handle 7 gives "around 7".
        return P<ICoreFrameWindow>(make(window, "around " + std::to_string(handle)).get());
    }
    P<ICoreModalFrameWindow> create(IModalFrameWindow* window, const P<CValueList>& options) override {
        lastOptions = options;
        return P<ICoreModalFrameWindow>(make(window, "modal").get());
    }

    // Counts core windows of every kind made by this factory.
    int created = 0;
    // The newest core window, without a reference.
    CFakeCoreWindow* last = nullptr;
    P<CValueList> lastOptions;
    std::function<void(CFakeCoreWindow&)> configure;
    const char* failWith = nullptr;

private:
    // Sets last before calling configure, so the hook and the test both see the new core window
    // before the window receives it.
    P<CFakeCoreWindow> make(IWindow* window, const std::string& kind) {
        P<CFakeCoreWindow> core = createObject<CFakeCoreWindow>(__FILE__, __LINE__, window, kind);
        ++created;
        last = core.get();
        if (configure) configure(*core);
        return core;
    }
};

class CFakeWindowSystem : public CWindowSystemBase {
public:
    // Answers the scripted cursor field.
    CPoint getCursorPosition() override { return cursor; }
    CPoint cursor;
};

// A plain window made through the factory under CORE_CANVAS_WINDOW_FACTORY.
class CTestWindow : public CWindow {
public:
    // With no window system given, it is left to CWindow to choose.
    explicit CTestWindow(const char* name, const P<CValueList>& options = nullptr,
                         const P<IWindowSystem>& windowSystem = nullptr)
        : CWindow(options, windowSystem) {
        setName(String(name));
    }
    void createCoreWindow() override {
        // Works only because the object registered under the canvas key is a CFakeFactory, which
        // also implements ITestCoreWindowFactory.
        P<IBase> found = getWindowSystem()->getFactory(CORE_CANVAS_WINDOW_FACTORY);
        setCoreWindow(cast<ITestCoreWindowFactory>(found.get())->create(this));
    }
    // Null when the window has no core or its core is not a fake.
    CFakeCoreWindow* core() const { return dynamic_cast<CFakeCoreWindow*>(getCore()); }
};

// Registers the same factory object under all three keys. The static_cast picks one interface path
// to IBase, because CFakeFactory reaches IBase through several.
inline P<CFakeWindowSystem> windowSystemWith(const P<CFakeFactory>& factory) {
    P<CFakeWindowSystem> system = createObject<CFakeWindowSystem>(__FILE__, __LINE__);
    for (const String* type : {&CORE_FRAME_WINDOW_FACTORY, &CORE_MODAL_FRAME_WINDOW_FACTORY,
                               &CORE_CANVAS_WINDOW_FACTORY}) {
        system->registerFactory(*type, P<IBase>(static_cast<ICoreFrameWindowFactory*>(factory.get())));
    }
    return system;
}

// Null when the window has no core window or one that is not a fake.
inline CFakeCoreWindow* fakeCoreOf(IWindow* window) {
    P<IBase> core = window->getCoreWindow();
    return dynamic_cast<CFakeCoreWindow*>(core.get());
}

// A top-level frame window on a fake window system, with plain children.
class WindowFixture : public ::testing::Test {
protected:
    // The child is made without a window system argument; when a parent is given it is added with
    // a null second argument.
    P<CTestWindow> child(const char* name, IWindow* parent = nullptr) {
        P<CTestWindow> window = createObject<CTestWindow>(__FILE__, __LINE__, name);
        if (parent) parent->addChild(window, nullptr);
        return window;
    }
    // Uses the fixture's windowSystem, so its frames get fake cores from factory.
    P<CFrameWindow> frame(int style = 0) {
        return createObject<CFrameWindow>(__FILE__, __LINE__, style, String("frame"), nullptr, nullptr,
                                          windowSystem);
    }

    // Shared log for the fixture's recording listeners and menus.
    Log log;
    P<CFakeFactory> factory = createObject<CFakeFactory>(__FILE__, __LINE__);
    // Members are initialized in declaration order, so factory exists before windowSystem, and
    // both exist before root is made; reordering these lines would break root.
    P<CFakeWindowSystem> windowSystem = windowSystemWith(factory);
    P<CFrameWindow> root = frame();
};

// Keeps the lines the process-wide log gets for one component while it lives.
class CCapturedLog : public CObject, public CLogBase {
public:
    // Format and level settings are ignored, and every line is kept.
    void setFormat(const String&, const String&) override {}
    void setLogLevel(int32_t) override {}
    int32_t getLogLevel() override { return 0; }
    void log(int32_t, const String& component, const String& text, int64_t) override {
        // Stores "component: text".
        lines.push_back(utf8(component) + ": " + utf8(text));
    }
    Log lines;
};

class LogCapture {
public:
    // The sink is built by its member initializer before this body runs, so it exists when it is
    // registered.
    explicit LogCapture(const char* component) : m_component(component) {
        getLogManager()->addLog(m_component, m_sink);
    }
    // Unregisters the same sink under the same component name.
    ~LogCapture() { getLogManager()->removeLog(m_component, m_sink.get()); }
    // Copying is deleted so two destructors never remove the one sink twice.
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;
    const Log& lines() const { return m_sink->lines; }

private:
    String m_component;
    P<CCapturedLog> m_sink = createObject<CCapturedLog>(__FILE__, __LINE__);
};

// A timer that ticks only when the test says so.
class CManualTimer : public CObject, public ITimer {
public:
    void setInterval(int32_t milliseconds) override { interval = milliseconds; }
    int32_t getInterval() override { return interval; }
    // Same as start: the timer keeps running after a tick instead of stopping.
    void startOnce() override { start(); }
    void start() override { running = true; }
    void stop() override { running = false; }
    bool isRunning() override { return running; }
    // Stopped timers ignore ticks.
    void tick() {
        if (running) callCallbacks();
    }

    // Starts at 1000 until setInterval changes it.
    int32_t interval = 1000;
    bool running = false;
};

class CManualTimerManager : public CObject, public ITimerManager {
public:
    // Keeps a reference in timers, so a timer stays alive and tickable after its owner drops it.
    P<ITimer> createTimer() override {
        P<CManualTimer> timer = createObject<CManualTimer>(__FILE__, __LINE__);
        timers.push_back(timer);
        return P<ITimer>(timer.get());
    }
    // Ticks the timers that are running.
    void tickAll() {
        // Ticks a copy, so a callback that creates timers does not disturb the loop; timers
        // created during the tick are not ticked until the next call.
        const std::vector<P<CManualTimer>> snapshot = timers;
        for (const P<CManualTimer>& timer : snapshot) timer->tick();
    }
    // Counts only timers whose running flag is set.
    int running() const {
        int count = 0;
        for (const P<CManualTimer>& timer : timers) count += timer->running;
        return count;
    }

    std::vector<P<CManualTimer>> timers;
};

class CRecordedState : public CObject, public virtual IDrawState {
public:
    // The number saveState gave this state, so tests can pair saves with restores.
    explicit CRecordedState(int id) : id(id) {}
    int id;
};

// Records the clipping and origin calls of the virtual window parent.
class CFakeDraw : public CObject, public virtual IDraw {
public:
    void setFont(IFont*) override {}
    P<IFont> getFont() override { return nullptr; }
    void pushClip(const CRect& r) override { calls.push_back("pushClip " + show(r)); }
    void popClip() override { calls.push_back("popClip"); }
    // Answers the scripted clip field; the push and pop calls only log and do not change it.
    CRect getClipRect() override { return clip; }
    P<IDrawState> saveState() override {
        // Numbers states from 1 upward, so the first save logs "saveState 1".
        calls.push_back("saveState " + std::to_string(++states));
        return createObject<CRecordedState>(__FILE__, __LINE__, states);
    }
    void restoreState(IDrawState* state) override {
        // The state must come from this draw's saveState; the log line names the id it was given.
        calls.push_back("restoreState " + std::to_string(dynamic_cast<CRecordedState*>(state)->id));
    }
    void translateOrigin(const CPoint& p) override { calls.push_back("translateOrigin " + show(p)); }
    CSize getTextExtent(const String&) override { return CSize(); }
    void drawText(const CPoint&, const String&) override {}
    void drawTextAligned(const CRect&, const String&, double, double, bool) override {}
    bool drawImage(const CPoint&, IImage*, const CRect*, bool) override { return true; }
    bool drawImageScaled(const CRect&, IImage*, const CRect*, bool) override { return true; }

    CRect clip;
    Log calls;
    int states = 0;
};

}  // namespace peru::gui::test
