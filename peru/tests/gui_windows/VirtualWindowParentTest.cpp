// The virtual window parent: the hit rule, translated events, hover, focus
// and drags, its registrations with the host, painting, and its lifetime
// against the host's.

#include <gtest/gtest.h>

#include <map>

#include "peru/CCastError.h"
#include "peru/CURI.h"
#include "peru/gui/CFileDropEvent.h"
#include "peru/gui/CKeyEvent.h"
#include "peru/gui/CMouseButtonEvent.h"
#include "peru/gui/CMouseCrossEvent.h"
#include "peru/gui/CMouseDragEvent.h"
#include "peru/gui/CMouseMoveEvent.h"
#include "peru/gui/CVirtualWindowParent.h"
#include "peru/gui/IVirtualWindow.h"
#include "windowTestSupport.h"

namespace peru::gui {
namespace {

using namespace test;
using K = WindowListenerKind;
using VWP = IVirtualWindowParent;

// A virtual window's handler: hits its window's rectangle (unless told
// otherwise) and writes what it gets to the log, positions relative to it.
class CFakeVirtualWindow : public CLifeProbe, public virtual IVirtualWindow {
public:
    // Keeps the window unowned and the log by reference, so the handler must not be used after
    // either is gone.
    CFakeVirtualWindow(std::string name, IWindow* window, Log& log)
        : m_name(std::move(name)), m_window(window), m_log(log) {}

    void paint(IDraw*) override { say("paint"); }
    // Hits the half-open rectangle of its window in host coordinates. For rectangle 50,50 100x100,
    // the point 60,70 hits, while 150,70 and 50,150 miss.
    bool hitTest(const CPoint& p) override {
        if (alwaysHit) return true;
        const CRect r = m_window->getRect();
        return p.x >= r.x && p.y >= r.y && p.x < r.x + r.width && p.y < r.y + r.height;
    }
    void onKey(IKeyEvent* e) override { say("key " + std::to_string(e->getKeyCode())); }
    // Positions are logged as the handler receives them, so the expected logs show the parent's
    // translation. A host point of 60,70 on a window at 50,50 appears as 10,20.
    void onMouseMove(IMouseMoveEvent* e) override { say("move " + show(e->getPosition()), e); }
    void onMouseButton(IMouseButtonEvent* e) override {
        say("button " + std::to_string(e->getType()) + " " + std::to_string(e->getButton()) + " " +
                show(e->getPosition()),
            e);
    }
    // Cross type 0 is logged as enter and any other type as leave.
    void onMouseCross(IMouseCrossEvent* e) override { say(e->getType() == 0 ? "enter" : "leave", e); }
    void onDragStart(IMouseDragEvent* e) override { say("drag start " + drag(e), e); }
    void onDragMove(IMouseDragEvent* e) override { say("drag move " + drag(e), e); }
    void onDragEnd(IMouseDragEvent* e, bool cancelled) override {
        say("drag end " + drag(e) + (cancelled ? " cancelled" : ""), e);
    }
    // Appends each dropped file URI in the order the event lists them.
    void onFileDrop(IFileDropEvent* e) override {
        std::string files;
        for (P<IEnum> uris = e->getFileURIs(); uris->hasMoreElements();) {
            files += " " + utf8(cast<IURI>(uris->next().get())->toString());
        }
        say("drop " + show(e->getPosition()) + files, e);
    }
    void onFocusChanged(bool focused) override { say(focused ? "focus in" : "focus out"); }

    bool alwaysHit = false;

private:
    // Writes the start position, the current position and the button, so one drag line shows both
    // translated points.
    static std::string drag(IMouseDragEvent* e) {
        return show(e->getStartPosition()) + " " + show(e->getPosition()) + " b" + std::to_string(e->getButton());
    }
    // Translated events come from the virtual window.
    void say(const std::string& what, IEvent* event = nullptr) {
        // A null event counts as coming from the window. Any other event whose source is not the
        // virtual window gets the " from elsewhere" suffix, which makes untranslated events show
        // up in the logs.
        const bool fromWindow = !event || event->getSource().get() == static_cast<IBase*>(m_window);
        m_log.push_back(m_name + " " + what + (fromWindow ? "" : " from elsewhere"));
    }
    // Name prefixed to every log line, so the logs of several handlers can be told apart.
    std::string m_name;
    IWindow* m_window;
    Log& m_log;
};

// Every virtual window is a child of one host at 10,10 200x100 under the root. Events are sent
// through the host's core, as the platform would send them.
class VirtualWindowParentTest : public WindowFixture {
protected:
    struct Virtual {
        P<CTestWindow> window;
        P<CFakeVirtualWindow> handler;
    };

    // The parent gets the manual timer manager, so the hover timer runs only when a test ticks it.
    void SetUp() override {
        host = child("host", root);
        host->setRect(CRect(10, 10, 200, 100));
        parent = createObject<CVirtualWindowParent>(__FILE__, __LINE__, static_cast<IWindow*>(host.get()), timers);
    }
    // Releases the parent first, while the host and the fixture's windows still exist.
    void TearDown() override { parent = nullptr; }

    // A child window of the host at the rectangle, with its handler.
    Virtual virtualWindow(const char* name, const CRect& rect) {
        // The handler is made after the rectangle is set, and it reads the rectangle on every hit
        // test, so later setRect calls move what it hits.
        Virtual v{child(name, host), nullptr};
        v.window->setRect(rect);
        v.handler = createObject<CFakeVirtualWindow>(__FILE__, __LINE__, name, v.window.get(), log);
        return v;
    }
    // `events` is a mask of the VWP flags; 0 registers the window for painting, focus and key
    // routing only.
    void add(const Virtual& v, int events) { parent->addVirtualWindow(v.window, v.handler, events); }

    CFakeCoreWindow& hostCore() { return *host->core(); }
    // Dispatches to every mouse-move listener on the host's core, with the point in host
    // coordinates and the host as source.
    void move(int x, int y) {
        hostCore().dispatch<IMouseMoveListener>(K::MOUSE_MOVE, [&](IMouseMoveListener* l) {
            CMouseMoveEvent e(host.get(), CPoint(x, y));
            l->onMouseMove(&e);
        });
    }
    void button(int x, int y) {
        hostCore().dispatch<IMouseButtonListener>(K::MOUSE_BUTTON, [&](IMouseButtonListener* l) {
            CMouseButtonEvent e(host.get(), 0, 1, CPoint(x, y));
            l->onMouseButton(&e);
        });
    }
    void leaveHost() {
        hostCore().dispatch<IMouseCrossListener>(K::MOUSE_CROSS, [&](IMouseCrossListener* l) {
            CMouseCrossEvent e(host.get(), CMouseCrossEvent::LEFT);
            l->onMouseCross(&e);
        });
    }
    // How often the parent is registered in the host's list of the kind.
    int registrations(K kind) {
        P<IFrailEnum> entries;
        switch (kind) {
        case K::MOUSE_CROSS: entries = host->getMouseCrossListeners(); break;
        case K::MOUSE_MOVE: entries = host->getMouseMoveListeners(); break;
        case K::MOUSE_DRAG: entries = host->getMouseDragListeners(); break;
        case K::MOUSE_BUTTON: entries = host->getMouseButtonListeners(); break;
        case K::FILE_DROP: entries = host->getFileDropListeners(); break;
        case K::FOCUS: entries = host->getFocusListeners(); break;
        case K::RECT: entries = host->getRectListeners(); break;
        }
        int count = 0;
        // The identity used in the host's lists is the IBase reached through IVirtualWindowParent.
        // The core count is asked about the same pointer.
        IBase* self = static_cast<IVirtualWindowParent*>(parent.get());
        for (const auto& [listener, strong] : entriesOf(entries)) {
            count += listener == self;
            EXPECT_FALSE(strong);
        }
        EXPECT_EQ(hostCore().countListener(kind, self), count) << "the core window mirrors the host";
        return count;
    }

    // Manual timers let tests count running timers and fire them with tickAll.
    P<CManualTimerManager> timers = createObject<CManualTimerManager>(__FILE__, __LINE__);
    P<CTestWindow> host;
    P<CVirtualWindowParent> parent;
};

TEST_F(VirtualWindowParentTest, TheFrontMostVisibleHitGetsTheEventAndNothingFallsThrough) {
    // Front is added last and overlaps back from 50,50 to 100,100.
    Virtual back = virtualWindow("back", CRect(0, 0, 100, 100));
    Virtual front = virtualWindow("front", CRect(50, 50, 100, 100));
    add(back, VWP::MOUSE_BUTTONS);
    add(front, VWP::MOUSE_BUTTONS);

    // 60,70 lies in both, so front, the front-most, gets it at 10,20. 20,30 lies only in back.
    button(60, 70);
    button(20, 30);
    EXPECT_EQ(log, (Log{"front button 0 1 10,20", "back button 0 1 20,30"}));

    log.clear();
    // Front is still hit but no longer takes buttons. The click is dropped, not passed to back
    // below it.
    parent->setVirtualWindowEvents(front.handler, VWP::MOUSE_MOVES);
    button(60, 70);
    EXPECT_TRUE(log.empty());

    // A hidden window is skipped even when its hit test says yes, so the click reaches back.
    front.window->setVisible(false);
    front.handler->alwaysHit = true;
    button(60, 70);
    EXPECT_EQ(log, Log{"back button 0 1 60,70"});
}

TEST_F(VirtualWindowParentTest, MovingFromOneToAnotherLeavesBeforeItEnters) {
    Virtual a = virtualWindow("a", CRect(0, 0, 50, 50));
    Virtual b = virtualWindow("b", CRect(100, 0, 50, 50));
    // b takes crossings but not moves, so it logs enter and leave but no move.
    add(a, VWP::MOUSE_CROSSINGS | VWP::MOUSE_MOVES);
    add(b, VWP::MOUSE_CROSSINGS);

    move(5, 6);
    move(7, 8);
    // Hovering a window starts the hover timer.
    EXPECT_EQ(timers->running(), 1);
    // Moving from a to b sends a's leave before b's enter. Moving to 300,300 hits nothing, so b
    // leaves and the timer stops.
    move(105, 6);
    move(300, 300);
    EXPECT_EQ(log, (Log{"a enter", "a move 5,6", "a move 7,8", "a leave", "b enter", "b leave"}));
    EXPECT_EQ(timers->running(), 0);
}

TEST_F(VirtualWindowParentTest, ThePointerLeavingTheHostLeavesTheHoveredOneAndStopsTheTimer) {
    Virtual a = virtualWindow("a", CRect(0, 0, 50, 50));
    add(a, VWP::MOUSE_CROSSINGS);
    move(5, 5);
    // Leaving the host ends the hover: a leaves and the timer stops.
    leaveHost();
    EXPECT_EQ(log, (Log{"a enter", "a leave"}));
    EXPECT_EQ(timers->running(), 0);
    hostCore().dispatch<IMouseCrossListener>(K::MOUSE_CROSS, [&](IMouseCrossListener* l) {
        CMouseCrossEvent entered(host.get(), CMouseCrossEvent::ENTERED);
        l->onMouseCross(&entered);
    });
    EXPECT_EQ(log.size(), 2u);
}

// The hover timer brings the hovered one up to date when the windows move
// under a pointer that stands still; it reads the pointer through the host's
// window system.
TEST_F(VirtualWindowParentTest, TheHoverTimerNoticesWindowsMovingUnderAStillPointer) {
    Virtual a = virtualWindow("a", CRect(0, 0, 50, 50));
    Virtual b = virtualWindow("b", CRect(100, 0, 50, 50));
    add(a, VWP::MOUSE_CROSSINGS);
    add(b, VWP::MOUSE_CROSSINGS | VWP::MOUSE_MOVES);
    // a is hovered at 20,30, and the hover timer starts with HOVER_INTERVAL_MS.
    move(20, 30);
    ASSERT_EQ(timers->timers.size(), 1u);
    EXPECT_EQ(timers->timers[0]->interval, CVirtualWindowParent::HOVER_INTERVAL_MS);

    // The host is at 10, 10 of the frame window, which is at the screen's origin.
    windowSystem->cursor = CPoint(30, 40);
    // b now covers a and is raised in front of it, but the pointer has not moved.
    b.window->setRect(CRect(0, 0, 50, 50));
    parent->raiseVirtualWindow(b.handler);
    // The tick reads the cursor 30,40 and subtracts the host's 10,10 to get 20,30. That point now
    // hits b, so a leaves, b enters and b gets a move at 20,30.
    timers->tickAll();
    EXPECT_EQ(log, (Log{"a enter", "a leave", "b enter", "b move 20,30"}));

    log.clear();
    windowSystem->cursor = CPoint(5, 5);
    // Screen 5,5 is -5,-5 in the host, outside it, and the tick changes nothing.
    timers->tickAll();
    EXPECT_TRUE(log.empty());

    // Screen 209,109 is the host's last pixel, 199,99. It is inside the host but hits nothing once
    // b shrinks, so b leaves and the timer stops.
    windowSystem->cursor = CPoint(209, 109);
    b.window->setRect(CRect(0, 0, 1, 1));
    timers->tickAll();
    EXPECT_EQ(log, Log{"b leave"});
    EXPECT_EQ(timers->running(), 0);
}

TEST_F(VirtualWindowParentTest, HostRegistrationsFollowTheUseCounts) {
    Virtual a = virtualWindow("a", CRect(0, 0, 10, 10));
    Virtual b = virtualWindow("b", CRect(20, 0, 10, 10));
    Virtual c = virtualWindow("c", CRect(40, 0, 10, 10));
    const std::vector<Virtual*> windows = {&a, &b, &c};
    struct Step {
        // The ops are: a adds a window, s sets a handler's events, r removes a handler, and m adds
        // handler c again with window a instead of its own.
        char op;  // a add, s set events, r remove, m add to another window
        int which;
        int events;
    };
    const std::vector<Step> steps = {
        {'a', 0, VWP::MOUSE_MOVES},
        {'a', 1, VWP::MOUSE_CROSSINGS},
        {'r', 0, 0},
        {'r', 1, 0},
        {'a', 0, VWP::ALL_EVENTS},
        {'a', 1, VWP::MOUSE_CROSSINGS | VWP::FILE_DROPS},
        {'a', 0, VWP::MOUSE_BUTTONS},
        {'s', 1, VWP::MOUSE_MOVES | VWP::DRAGS},
        {'a', 2, VWP::FOCUS_CHANGES | VWP::FILE_DROPS},
        {'m', 2, VWP::FOCUS_CHANGES},
        {'s', 0, -1},
        {'s', 2, 0},
        {'r', 0, 0},
        {'r', 0, 0},
        {'r', 1, 0},
        {'r', 2, 0},
    };
    // Models the expected state: the events of each registered handler, keyed by its index.
    std::map<int, int> bits;
    for (size_t i = 0; i < steps.size(); ++i) {
        const Step& step = steps[i];
        SCOPED_TRACE("step " + std::to_string(i));
        Virtual& v = *windows[size_t(step.which)];
        switch (step.op) {
        case 'a': add(v, step.events); bits[step.which] = step.events; break;
        // Registering a known handler again, even with another window, replaces its events and
        // does not add a second record.
        case 'm': parent->addVirtualWindow(a.window, v.handler, step.events); bits[step.which] = step.events; break;
        // -1 is masked to ALL_EVENTS. Setting events on a handler that is not registered changes
        // nothing.
        case 's': parent->setVirtualWindowEvents(v.handler, step.events); if (bits.count(step.which)) bits[step.which] = step.events & VWP::ALL_EVENTS; break;
        // Removing an unregistered handler, as in the repeated r on window 0, is a no-op.
        case 'r': parent->removeVirtualWindow(v.handler); bits.erase(step.which); break;
        }
        int wanted = 0;
        for (const auto& [which, events] : bits) wanted |= events;
        // Crossings need the mouse-move registration too, since hover is found from moves.
        EXPECT_EQ(registrations(K::MOUSE_MOVE), (wanted & (VWP::MOUSE_MOVES | VWP::MOUSE_CROSSINGS)) ? 1 : 0);
        EXPECT_EQ(registrations(K::MOUSE_BUTTON), (wanted & VWP::MOUSE_BUTTONS) ? 1 : 0);
        EXPECT_EQ(registrations(K::MOUSE_CROSS), (wanted & VWP::MOUSE_CROSSINGS) ? 1 : 0);
        EXPECT_EQ(registrations(K::MOUSE_DRAG), (wanted & VWP::DRAGS) ? 1 : 0);
        EXPECT_EQ(registrations(K::FILE_DROP), (wanted & VWP::FILE_DROPS) ? 1 : 0);
        EXPECT_EQ(registrations(K::FOCUS), (wanted & VWP::FOCUS_CHANGES) ? 1 : 0);
        // The host accepts files exactly while some handler wants drops.
        EXPECT_EQ(host->acceptsFiles(), (wanted & VWP::FILE_DROPS) != 0);
        EXPECT_EQ(parent->hasVirtualWindows(), !bits.empty());
    }
}

TEST_F(VirtualWindowParentTest, TheHostsAcceptsFilesFlagComesBackAsItWas) {
    Virtual a = virtualWindow("a", CRect(0, 0, 10, 10));
    // The host's flag is true before the first drop registration takes it over.
    host->setAcceptsFiles(true);
    add(a, VWP::FILE_DROPS);
    host->setAcceptsFiles(false);
    parent->removeVirtualWindow(a.handler);
    // The last drop handler going away restores the flag saved at registration, true here, and not
    // the false set in between.
    EXPECT_TRUE(host->acceptsFiles());
    EXPECT_EQ(hostCore().calls.back(), "setAcceptsFiles 1");
}

TEST_F(VirtualWindowParentTest, RegisteringTheSameHandlerAgainChangesOnlyItsEvents) {
    Virtual a = virtualWindow("a", CRect(0, 0, 10, 10));
    Virtual b = virtualWindow("b", CRect(0, 0, 10, 10));
    add(a, VWP::MOUSE_BUTTONS);
    add(b, VWP::MOUSE_BUTTONS);
    // Re-adding a only changes its events; a keeps its place behind b, so b still gets the click
    // at 5,5.
    add(a, VWP::MOUSE_BUTTONS | VWP::MOUSE_MOVES);
    button(5, 5);
    EXPECT_EQ(log, Log{"b button 0 1 5,5"});
    EXPECT_EQ(registrations(K::MOUSE_BUTTON), 1);

    // a still takes buttons, so the host registration stays until a is removed.
    parent->removeVirtualWindow(b.handler);
    EXPECT_EQ(registrations(K::MOUSE_BUTTON), 1);
    parent->removeVirtualWindow(a.handler);
    EXPECT_EQ(registrations(K::MOUSE_BUTTON), 0);
    EXPECT_EQ(registrations(K::MOUSE_MOVE), 0);
}

TEST_F(VirtualWindowParentTest, RecordsFollowTheHostsStackingOrder) {
    Virtual c1 = virtualWindow("c1", CRect(0, 0, 10, 10));
    Virtual c2 = virtualWindow("c2", CRect(0, 0, 10, 10));
    Virtual c3 = virtualWindow("c3", CRect(0, 0, 10, 10));
    // The windows are added in the order c3, c1, c2, but painting follows their order as children
    // of the host.
    add(c3, 0);
    add(c1, 0);
    add(c2, 0);
    CFakeDraw draw;
    draw.clip = CRect(0, 0, 100, 100);
    parent->paintVirtualWindows(&draw);
    EXPECT_EQ(log, (Log{"c1 paint", "c2 paint", "c3 paint"}));

    log.clear();
    // Raising c1 puts it last in the order and invalidates its whole rectangle on the host.
    parent->raiseVirtualWindow(c1.handler);
    EXPECT_EQ(hostCore().calls.back(), "invalidate 0,0 10x10");
    parent->paintVirtualWindows(&draw);
    EXPECT_EQ(log, (Log{"c2 paint", "c3 paint", "c1 paint"}));
}

TEST_F(VirtualWindowParentTest, PaintingClipsAndMovesTheOriginToEachVisibleWindowThatMeetsTheClip) {
    Virtual a = virtualWindow("a", CRect(5, 6, 20, 10));
    Virtual hidden = virtualWindow("hidden", CRect(0, 0, 20, 10));
    Virtual outside = virtualWindow("outside", CRect(500, 0, 20, 10));
    Virtual b = virtualWindow("b", CRect(30, 40, 5, 5));
    // hidden is invisible and outside lies beyond the clip 0,0 100x100, so neither is painted and
    // neither gets any state calls.
    for (Virtual* v : {&a, &hidden, &outside, &b}) add(*v, 0);
    hidden.window->setVisible(false);
    CFakeDraw draw;
    draw.clip = CRect(0, 0, 100, 100);
    parent->paintVirtualWindows(&draw);
    // Each painted window is wrapped in save and restore, clipped to its rectangle, with the
    // origin at its top-left, so its paint draws in window coordinates.
    EXPECT_EQ(draw.calls, (Log{"saveState 1", "pushClip 5,6 20x10", "translateOrigin 5,6", "restoreState 1",
                               "pushClip 30,40 5x5", "translateOrigin 30,40", "restoreState 1"}));
    EXPECT_EQ(log, (Log{"a paint", "b paint"}));
}

TEST_F(VirtualWindowParentTest, TheFirstFocusGoesToTheHostBeforeTheVirtualWindowIsTold) {
    Virtual a = virtualWindow("a", CRect(0, 0, 10, 10));
    Virtual b = virtualWindow("b", CRect(0, 0, 10, 10));
    add(a, VWP::FOCUS_CHANGES);
    add(b, VWP::FOCUS_CHANGES);
    hostCore().calls.clear();
    // The host has no focus yet, so it is asked for it once, and only a is told.
    parent->setFocusedVirtualWindow(a.handler);
    EXPECT_EQ(hostCore().calls, Log{"setFocus"});
    EXPECT_EQ(log, Log{"a focus in"});
    // Focusing a again does nothing. Switching to b tells a and b but does not ask the host again.
    parent->setFocusedVirtualWindow(a.handler);
    parent->setFocusedVirtualWindow(b.handler);
    EXPECT_EQ(hostCore().calls, Log{"setFocus"});
    EXPECT_EQ(log, (Log{"a focus in", "a focus out", "b focus in"}));

    host->setHasFocus(true);
    hostCore().dispatch<IWindowFocusListener>(K::FOCUS, [&](IWindowFocusListener* l) { l->onFocusChanged(host); });
    // The host losing focus takes focus from b, so the next request for b asks the host for focus
    // a second time.
    host->setHasFocus(false);
    hostCore().dispatch<IWindowFocusListener>(K::FOCUS, [&](IWindowFocusListener* l) { l->onFocusChanged(host); });
    EXPECT_EQ(log.back(), "b focus out");
    parent->setFocusedVirtualWindow(b.handler);
    EXPECT_EQ(hostCore().callsStartingWith("setFocus").size(), 2u);
}

TEST_F(VirtualWindowParentTest, DragsStayWithTheWindowTheyStartedOn) {
    Virtual a = virtualWindow("a", CRect(10, 10, 50, 50));
    Virtual b = virtualWindow("b", CRect(100, 10, 50, 50));
    add(a, VWP::DRAGS);
    add(b, VWP::DRAGS);
    // The step numbers are 0 start, 1 move and 2 end. Every event starts at 15,15 with button 2.
    auto drag = [&](int step, int x, int y, bool cancelled = false) {
        hostCore().dispatch<IMouseDragListener>(K::MOUSE_DRAG, [&](IMouseDragListener* l) {
            CMouseDragEvent e(host.get(), CPoint(15, 15), CPoint(x, y), 2);
            if (step == 0) l->onDragStart(&e);
            if (step == 1) l->onDragMove(&e);
            if (step == 2) l->onDragEnd(&e, cancelled);
        });
    };
    EXPECT_EQ(registrations(K::MOUSE_DRAG), 1);
    drag(0, 15, 15);
    // The drag started on a and stays with a over b. 120,20 minus a's 10,10 is 110,10.
    drag(1, 120, 20);
    // Translation uses a's current position, so after a moves to 0,0 the end point 130,30 is
    // logged unchanged.
    a.window->setPosition(CPoint(0, 0));
    drag(2, 130, 30, true);
    // A move after the end belongs to no drag and reaches no one.
    drag(1, 130, 30);
    EXPECT_EQ(log, (Log{"a drag start 5,5 5,5 b2", "a drag move 5,5 110,10 b2", "a drag end 15,15 130,30 b2 cancelled"}));

    log.clear();
    // With no drag events, a drag starting over b is not delivered at all.
    parent->setVirtualWindowEvents(b.handler, 0);
    drag(0, 120, 20);
    drag(1, 125, 20);
    EXPECT_TRUE(log.empty());
}

TEST_F(VirtualWindowParentTest, DroppedFilesReachTheWindowUnderTheDropWithTheirURIs) {
    Virtual a = virtualWindow("a", CRect(10, 10, 50, 50));
    add(a, VWP::FILE_DROPS);
    hostCore().dispatch<IFileDropListener>(K::FILE_DROP, [&](IFileDropListener* l) {
        // The drop at 20,25 lands on a at 10,10 and is logged at 10,15.
        CFileDropEvent e(host.get(), CPoint(20, 25), nullptr);
        e.addFileURI(*createObject<CURI>(__FILE__, __LINE__, String("file:///x")));
        l->onFileDrop(&e);
        CFileDropEvent unknown(host.get(), CPoint(-1, -1), nullptr);
        // A drop at -1,-1 lies outside every window and reaches no handler.
        l->onFileDrop(&unknown);
    });
    EXPECT_EQ(log, Log{"a drop 10,15 file:///x"});
}

TEST_F(VirtualWindowParentTest, KeysGoToTheVirtualWindowWithTheFocus) {
    Virtual a = virtualWindow("a", CRect(0, 0, 10, 10));
    Virtual b = virtualWindow("b", CRect(0, 0, 10, 10));
    add(a, 0);
    add(b, 0);
    CKeyEvent key(host.get(), 0, 13);
    // Keys go to the virtual window whose own window has focus, whatever its event mask. Until one
    // has focus, the event is not routed and the answer is false.
    EXPECT_FALSE(parent->routeKeyEvent(&key));
    a.window->setHasFocus(true);
    EXPECT_TRUE(parent->routeKeyEvent(&key));
    EXPECT_EQ(log, Log{"a key 13"});
}

TEST_F(VirtualWindowParentTest, RectanglesOfAVirtualWindowAreInHostCoordinates) {
    Virtual a = virtualWindow("a", CRect(10, 20, 30, 40));
    Virtual stranger = virtualWindow("x", CRect(0, 0, 1, 1));
    add(a, 0);
    CRect out;
    const CRect part(1, 2, 3, 4);
    // A part rectangle is moved by the window's origin: 1,2 plus 10,20 gives 11,22 3x4. Null means
    // the whole window. A handler that is not registered gives false.
    EXPECT_TRUE(parent->getVirtualWindowRect(a.handler, &part, out));
    EXPECT_EQ(out, CRect(11, 22, 3, 4));
    EXPECT_TRUE(parent->getVirtualWindowRect(a.handler, nullptr, out));
    EXPECT_EQ(out, CRect(10, 20, 30, 40));
    EXPECT_FALSE(parent->getVirtualWindowRect(stranger.handler, nullptr, out));

    hostCore().calls.clear();
    // Each request reaches the host in host coordinates, and requests for the unregistered handler
    // reach nothing.
    EXPECT_TRUE(parent->repaintVirtualWindow(a.handler, &part));
    EXPECT_TRUE(parent->invalidateVirtualWindow(a.handler, nullptr));
    EXPECT_FALSE(parent->invalidateVirtualWindow(stranger.handler, nullptr));
    parent->updateVirtualWindow(a.handler);
    parent->updateVirtualWindow(stranger.handler);
    const CRect first(1, 1, 1, 1);
    // invalidateHostRects takes host rectangles as they are, with no offset, so 1,1 1x1 is
    // invalidated unchanged.
    parent->invalidateHostRects(a.handler, &first, nullptr);
    parent->invalidateHostRects(stranger.handler, &first, &first);
    EXPECT_EQ(hostCore().calls, (Log{"repaint 11,22 3x4", "invalidate 10,20 30x40", "update", "invalidate 1,1 1x1"}));
}

TEST_F(VirtualWindowParentTest, CursorAndTooltipReachTheHostOnlyWhenTheyChange) {
    P<CTestCursor> cursor = createObject<CTestCursor>(__FILE__, __LINE__);
    parent->setMouseCursor(cursor);
    parent->setMouseCursor(cursor);
    parent->setToolTip(String("tip"));
    parent->setToolTip(String("tip"));
    // Each repeated value is passed on once; setRect comes from SetUp.
    EXPECT_EQ(hostCore().callsStartingWith("set"), (Log{"setRect 10,10 200x100", "setMouseCursor", "setToolTip tip"}));
    EXPECT_EQ(parent->measureText(String("ab"), nullptr), CSize(14, 12));
    // A parent with no host measures nothing and answers an empty size.
    CVirtualWindowParent orphan(nullptr, timers);
    EXPECT_EQ(orphan.measureText(String("ab"), nullptr), CSize());
}

TEST_F(VirtualWindowParentTest, ClearStateWithoutRecordsForgetsTheCounts) {
    // With no records, clearState resets the use counts, so the next add registers with the host
    // again.
    parent->clearState();
    Virtual a = virtualWindow("a", CRect(0, 0, 10, 10));
    add(a, VWP::MOUSE_BUTTONS);
    EXPECT_EQ(registrations(K::MOUSE_BUTTON), 1);
}

TEST_F(VirtualWindowParentTest, ClearStateWithRecordsIsAProgrammingError) {
    Virtual a = virtualWindow("a", CRect(0, 0, 10, 10));
    add(a, VWP::MOUSE_BUTTONS);
    // Clearing while records exist fails a debug check whose message names clearState.
    EXPECT_DEBUG_DEATH(parent->clearState(), "clearState");
}

TEST_F(VirtualWindowParentTest, AHostThatIsNotAWindowIsACastError) {
    P<CLifeProbe> notAWindow = createObject<CLifeProbe>(__FILE__, __LINE__);
    // A host that is not an IWindow makes the constructor throw CCastError.
    EXPECT_THROW(CVirtualWindowParent(notAWindow.get(), timers), CCastError);
}

// A parent that tells when it is destroyed.
class CProbedParent : public CVirtualWindowParent {
public:
    // Sets `*destroyed` when the destructor runs; the flag must outlive the parent.
    CProbedParent(IBase* host, const P<ITimerManager>& timers, bool* destroyed)
        : CVirtualWindowParent(host, timers), m_destroyed(destroyed) {}
    ~CProbedParent() override { *m_destroyed = true; }

private:
    bool* m_destroyed;
};

// The canvas core window owns the parent and releases it while the host is
// still whole; unrealizing or destroying a host with registered virtual
// windows (every kind, hover timer running) must not touch freed memory.
TEST_F(VirtualWindowParentTest, AHostWithRegisteredVirtualWindowsTakesItsParentAlong) {
    parent = nullptr;
    bool parentGone = false;
    // Each frame core gets a CProbedParent for its window as the component answered for
    // IVirtualWindowParent, so the core holds the parent.
    factory->configure = [this, &parentGone](CFakeCoreWindow& core) {
        if (core.kind != "frame") return;
        P<CProbedParent> owned = createObject<CProbedParent>(__FILE__, __LINE__, core.window(), timers, &parentGone);
        core.component = P<IBase>(static_cast<IVirtualWindowParent*>(owned.get()));
        core.componentType = &typeid(IVirtualWindowParent);
    };
    for (bool unrealizeFirst : {true, false}) {
        SCOPED_TRACE(unrealizeFirst ? "unrealized first" : "destroyed realized");
        parentGone = false;
        std::vector<Virtual> virtuals;
        P<CFrameWindow> canvas = frame();
        P<IBase> component = canvas->queryCoreComponent(typeid(IVirtualWindowParent));
        auto* hosted = dynamic_cast<CVirtualWindowParent*>(component.get());
        ASSERT_TRUE(hosted);
        // Drops the test's reference so the core's is the only one. `hosted` is raw and is not
        // used after the window is unrealized or released.
        component = nullptr;
        for (const char* name : {"first", "second"}) {
            Virtual v{child(name, canvas), nullptr};
            v.window->setRect(CRect(0, 0, 10, 10));
            v.handler = createObject<CFakeVirtualWindow>(__FILE__, __LINE__, name, v.window.get(), log);
            // ALL_EVENTS registers the parent for every listener kind on the canvas and makes it
            // accept files.
            hosted->addVirtualWindow(v.window, v.handler, VWP::ALL_EVENTS);
            virtuals.push_back(v);
        }
        hosted->setFocusedVirtualWindow(virtuals[0].handler);
        {
            CMouseMoveEvent over(canvas.get(), CPoint(5, 5));
            // Calls the parent directly rather than through the core; hovering first starts the
            // hover timer checked below.
            hosted->onMouseMove(&over);
        }
        EXPECT_EQ(timers->running(), 1);
        EXPECT_TRUE(canvas->acceptsFiles());
        if (unrealizeFirst) {
            // Unrealizing frees the parent, which first removes its registrations and file flag
            // from the canvas.
            canvas->unrealize();
            EXPECT_TRUE(parentGone);
            EXPECT_FALSE(canvas->acceptsFiles());
            EXPECT_TRUE(entriesOf(canvas->getMouseMoveListeners()).empty());
        }
        canvas = nullptr;
        // In both orders the parent is gone and its hover timer has stopped.
        EXPECT_TRUE(parentGone);
        EXPECT_EQ(timers->running(), 0);
    }
}

}  // namespace
}  // namespace peru::gui
