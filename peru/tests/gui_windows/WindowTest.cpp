// Windows: the state a window keeps, its mirroring into the core window, the
// hand-over to a new core window, children, listeners and the layout passes
// with a core window.

#include <gtest/gtest.h>

#include "peru/CNoSuchObjectError.h"
#include "peru/CObservableValueList.h"
#include "peru/gui/CKeyEvent.h"
#include "peru/gui/scaleForDpi.h"
#include "peru/win32/IDisplaySource.h"
#include "windowTestSupport.h"

namespace peru::gui {
namespace {

using namespace test;

// The objects a setter of the hand-over table hands to the window.
struct Objects {
    // A fresh Objects is built for each row inside the test loops, so no row sees objects or logs
    // left by another row.
    P<CLifeProbe> attachment = createObject<CLifeProbe>(__FILE__, __LINE__);
    P<CTestFont> font = createObject<CTestFont>(__FILE__, __LINE__);
    // menuLog is declared before menu because members are initialised in declaration order, and
    // menu is constructed with menuLog.
    Log menuLog;
    P<CTestMenu> menu = createObject<CTestMenu>(__FILE__, __LINE__, "menu", menuLog);
    P<CTestCursor> cursor = createObject<CTestCursor>(__FILE__, __LINE__);
    P<CTestKeyTrigger> trigger = createObject<CTestKeyTrigger>(__FILE__, __LINE__);
    P<CTestFocusOrder> focusOrder = createObject<CTestFocusOrder>(__FILE__, __LINE__);
    P<CTestDragDropListener> dragDrop = createObject<CTestDragDropListener>(__FILE__, __LINE__);
    P<CTestAdjuster> adjuster = createObject<CTestAdjuster>(__FILE__, __LINE__);
    // Declared before listener for the same reason: listener is constructed with listenerLog.
    Log listenerLog;
    // One recording listener serves every listener row; each row casts it to its own interface
    // before comparing, because the table and the core window compare pointers of that interface
    // type.
    P<CRecordingListener> listener = createObject<CRecordingListener>(__FILE__, __LINE__, "l", listenerLog);
};

// True only when the kind's list holds exactly this one entry with this strength, so a duplicate
// or any extra entry fails the check; the kind's enum value is used directly as the index into
// read.listeners.
bool listed(const ReadState& read, WindowListenerKind kind, IBase* listener, bool strong) {
    const auto& entries = read.listeners[static_cast<int>(kind)];
    return entries == std::vector<std::pair<IBase*, bool>>{{listener, strong}};
}

// One row of the hand-over table: name labels the row in SCOPED_TRACE, apply runs the setter, call
// is the line the realized core must log, and read checks the state a freshly created core read at
// creation.
struct HandOver {
    const char* name;
    std::function<void(CTestWindow&, Objects&)> apply;
    // The call the realized core window gets.
    std::string call;
    // What a new core window reads afterwards.
    std::function<bool(const ReadState&, Objects&)> read;
};

// Built anew on each call. The numbers in the expected calls are decimal: 0x123 logs as 291 and
// 0xFF00FF as 16711935. The listener rows show the kind index in the call matching the enum order,
// from MOUSE_CROSS as 0 to RECT as 6.
std::vector<HandOver> handOvers() {
    using K = WindowListenerKind;
    return {
        {"text", [](CTestWindow& w, Objects&) { w.setText(String("hello")); }, "setText hello",
         [](const ReadState& r, Objects&) { return r.text == "hello"; }},
        {"attachment", [](CTestWindow& w, Objects& o) { w.setAttachment(o.attachment); }, "setAttachment",
         [](const ReadState& r, Objects& o) { return r.attachment == o.attachment.get(); }},
        {"text colour", [](CTestWindow& w, Objects&) { w.setTextColor(0x123); }, "setTextColor 291",
         [](const ReadState& r, Objects&) { return r.hasTextColor && r.textColor == 0x123; }},
        {"text colour reset",
         [](CTestWindow& w, Objects&) {
             // The colour is set first so the reset has something to clear; afterwards a new core
             // must see no text colour at all.
             w.setTextColor(0x123);
             w.resetTextColor();
         },
         "resetTextColor", [](const ReadState& r, Objects&) { return !r.hasTextColor; }},
        {"background colour", [](CTestWindow& w, Objects&) { w.setBackgroundColor(0xFF00FF); },
         "setBackgroundColor 16711935",
         [](const ReadState& r, Objects&) { return r.hasBackgroundColor && r.backgroundColor == 0xFF00FF; }},
        {"background colour reset",
         [](CTestWindow& w, Objects&) {
             // Same pattern as the text colour: a colour of 1 is set and then cleared, so the new
             // core reads no background colour.
             w.setBackgroundColor(1);
             w.resetBackgroundColor();
         },
         "resetBackgroundColor", [](const ReadState& r, Objects&) { return !r.hasBackgroundColor; }},
        {"visibility", [](CTestWindow& w, Objects&) { w.setVisible(false); }, "setVisible 0",
         [](const ReadState& r, Objects&) { return !r.visible; }},
        {"enablement", [](CTestWindow& w, Objects&) { w.setEnabled(false); }, "setEnabled 0",
         [](const ReadState& r, Objects&) { return !r.enabled; }},
        {"font", [](CTestWindow& w, Objects& o) { w.setFont(o.font); }, "setFont",
         [](const ReadState& r, Objects& o) { return r.font == static_cast<IFont*>(o.font.get()); }},
        {"menu", [](CTestWindow& w, Objects& o) { w.setMenu(o.menu); }, "setMenu",
         [](const ReadState& r, Objects& o) { return r.menu == static_cast<IWindowMenu*>(o.menu.get()); }},
        {"tooltip", [](CTestWindow& w, Objects&) { w.setToolTip(String("tip")); }, "setToolTip tip",
         [](const ReadState& r, Objects&) { return r.toolTip == "tip"; }},
        {"cursor", [](CTestWindow& w, Objects& o) { w.setMouseCursor(o.cursor); }, "setMouseCursor",
         [](const ReadState& r, Objects& o) { return r.cursor == static_cast<IMouseCursor*>(o.cursor.get()); }},
        {"key trigger", [](CTestWindow& w, Objects& o) { w.addKeyTrigger(o.trigger); }, "addKeyTrigger",
         [](const ReadState& r, Objects& o) {
             // The cast to IKeyTrigger matters: with multiple inheritance, the same object can
             // have different addresses through different base pointers, and the list holds the
             // interface pointer.
             return r.keyTriggers == std::vector<IBase*>{static_cast<IKeyTrigger*>(o.trigger.get())};
         }},
        {"focus order", [](CTestWindow& w, Objects& o) { w.setFocusOrder(o.focusOrder); }, "setFocusOrder",
         [](const ReadState& r, Objects& o) {
             return r.focusOrder == static_cast<IFocusOrder*>(o.focusOrder.get());
         }},
        {"frail drag-and-drop listener", [](CTestWindow& w, Objects& o) { w.setDragDropListener(o.dragDrop.get()); },
         "setDragDropListener frail",
         [](const ReadState& r, Objects& o) {
             // Passing a raw pointer selects the frail overload; the next row wraps the same
             // object in P<> and gets the strong one.
             return r.dragDropListener == static_cast<IDragDropListener*>(o.dragDrop.get()) && !r.dragDropStrong;
         }},
        {"strong drag-and-drop listener",
         [](CTestWindow& w, Objects& o) { w.setDragDropListener(P<IDragDropListener>(o.dragDrop.get())); },
         "setDragDropListener strong",
         [](const ReadState& r, Objects& o) {
             return r.dragDropListener == static_cast<IDragDropListener*>(o.dragDrop.get()) && r.dragDropStrong;
         }},
        {"mouse-cross listener", [](CTestWindow& w, Objects& o) { w.addMouseCrossListener(o.listener); },
         "addListener 0 frail",
         [](const ReadState& r, Objects& o) {
             // Plain add methods register a frail entry; the Owned variants, as in the next row,
             // register a strong one.
             return listed(r, K::MOUSE_CROSS, static_cast<IMouseCrossListener*>(o.listener.get()), false);
         }},
        {"mouse-move listener",
         [](CTestWindow& w, Objects& o) { w.addOwnedMouseMoveListener(P<IMouseMoveListener>(o.listener.get())); },
         "addListener 1 strong",
         [](const ReadState& r, Objects& o) {
             return listed(r, K::MOUSE_MOVE, static_cast<IMouseMoveListener*>(o.listener.get()), true);
         }},
        {"mouse-drag listener", [](CTestWindow& w, Objects& o) { w.addMouseDragListener(o.listener); },
         "addListener 2 frail",
         [](const ReadState& r, Objects& o) {
             return listed(r, K::MOUSE_DRAG, static_cast<IMouseDragListener*>(o.listener.get()), false);
         }},
        {"mouse-button listener", [](CTestWindow& w, Objects& o) { w.addMouseButtonListener(o.listener); },
         "addListener 3 frail",
         [](const ReadState& r, Objects& o) {
             return listed(r, K::MOUSE_BUTTON, static_cast<IMouseButtonListener*>(o.listener.get()), false);
         }},
        {"file-drop listener",
         [](CTestWindow& w, Objects& o) { w.addOwnedFileDropListener(P<IFileDropListener>(o.listener.get())); },
         "addListener 4 strong",
         [](const ReadState& r, Objects& o) {
             return listed(r, K::FILE_DROP, static_cast<IFileDropListener*>(o.listener.get()), true);
         }},
        {"focus listener", [](CTestWindow& w, Objects& o) { w.addFocusListener(o.listener); }, "addListener 5 frail",
         [](const ReadState& r, Objects& o) {
             return listed(r, K::FOCUS, static_cast<IWindowFocusListener*>(o.listener.get()), false);
         }},
        {"rectangle listener", [](CTestWindow& w, Objects& o) { w.addRectListener(o.listener); },
         "addListener 6 frail",
         [](const ReadState& r, Objects& o) {
             return listed(r, K::RECT, static_cast<IWindowRectListener*>(o.listener.get()), false);
         }},
        {"size-hint adjuster", [](CTestWindow& w, Objects& o) { w.setSizeHintAdjuster(1, o.adjuster); },
         "setSizeHintAdjuster 1",
         [](const ReadState& r, Objects& o) {
             // Only slot 1 may be filled; slot 0 staying empty shows an adjuster is stored under
             // its own kind alone.
             return r.adjusters[1] == static_cast<ISizeHintAdjuster*>(o.adjuster.get()) && !r.adjusters[0];
         }},
        {"accepts files", [](CTestWindow& w, Objects&) { w.setAcceptsFiles(true); }, "setAcceptsFiles 1",
         [](const ReadState& r, Objects&) { return r.acceptsFiles; }},
        {"rectangle", [](CTestWindow& w, Objects&) { w.setRect(CRect(1, 2, 3, 4)); }, "setRect 1,2 3x4",
         [](const ReadState& r, Objects&) { return r.rect == CRect(1, 2, 3, 4); }},
    };
}

// Searches the whole call log, so this passes if the call happened anywhere; neither order nor
// count is checked.
bool called(const CFakeCoreWindow& core, const std::string& call) {
    return std::find(core.calls.begin(), core.calls.end(), call) != core.calls.end();
}

// All tests share WindowFixture's root, log, factory and window system; child(name) makes a window
// without a core, and child(name, parent) adds it to the parent, which realizes it when the parent
// already has a core window.
class WindowTest : public WindowFixture {};

// For each row, the realized core is told about the change at once, and after an unrealize/realize
// cycle the new core must read the same state, because the window keeps its own copy.
TEST_F(WindowTest, EveryPieceOfStateReachesTheCoreWindowAndSurvivesUnrealizing) {
    for (const HandOver& row : handOvers()) {
        SCOPED_TRACE(row.name);
        Objects objects;
        // Created under the realized root, so the setter below goes straight to a live core
        // window.
        P<CTestWindow> window = child("w", root);
        ASSERT_TRUE(window->core());
        row.apply(*window, objects);
        EXPECT_TRUE(called(*window->core(), row.call)) << row.call;

        // Unrealizing drops the core; realizing builds a fresh one, which has only the window's
        // stored state to read from.
        window->unrealize();
        EXPECT_FALSE(window->hasCoreWindow());
        window->realize();
        ASSERT_TRUE(window->core());
        EXPECT_TRUE(row.read(window->core()->read, objects));
        EXPECT_EQ(window->core()->read.parent, static_cast<IWindow*>(root.get()));
        // Removing the window leaves root empty again for the next row.
        root->removeChild(window);
    }
}

// Setters on an unrealized window only store state; joining a realized parent then hands all of it
// to the first core.
TEST_F(WindowTest, StateSetWhileUnrealizedIsHandedToTheFirstCoreWindow) {
    for (const HandOver& row : handOvers()) {
        SCOPED_TRACE(row.name);
        Objects objects;
        P<CTestWindow> window = child("w");
        row.apply(*window, objects);
        EXPECT_FALSE(window->hasCoreWindow());
        root->addChild(window, nullptr);
        ASSERT_TRUE(window->core());
        EXPECT_TRUE(row.read(window->core()->read, objects));
        EXPECT_EQ(window->core()->read.parent, static_cast<IWindow*>(root.get()));
        // The first core learns the state only by reading it at creation; no setter call is
        // replayed on it.
        EXPECT_TRUE(window->core()->calls.empty());
        root->removeChild(window);
    }
}

// Defaults of a window that has never had a core window.
TEST_F(WindowTest, ANewWindowIsVisibleEnabledAndWithoutCore) {
    P<CTestWindow> window = child("w");
    window->setSize(CSize(30, 20));
    uint32_t colour = 77;
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(window->isEnabled());
    EXPECT_FALSE(window->isShowing());
    EXPECT_FALSE(window->hasFocus());
    // The colour getters return false and leave the out-parameter untouched when no colour is set,
    // which is why 77 survives both calls.
    EXPECT_FALSE(window->getTextColor(colour));
    EXPECT_FALSE(window->getBackgroundColor(colour));
    EXPECT_EQ(colour, 77u);
    // Without a core, the client rectangle is the window's own size at the origin, and sizes and
    // points convert unchanged.
    EXPECT_EQ(window->getClientRect(), CRect(0, 0, 30, 20));
    EXPECT_EQ(window->getClientOffset(), CPoint());
    EXPECT_EQ(window->clientToWindowSize(CSize(3, 4)), CSize(3, 4));
    EXPECT_EQ(window->convertSize(CSize(3, 4)), CSize(3, 4));
    EXPECT_EQ(window->windowToClientSize(CSize(3, 4)), CSize(3, 4));
    EXPECT_EQ(window->convertPoint(CPoint(3, 4)), CPoint(3, 4));
    EXPECT_FALSE(window->getCoreWindow());
    // A window without a core has no default font, measures every text as empty, and answers no
    // core component query.
    EXPECT_FALSE(window->getDefaultFont());
    EXPECT_EQ(window->measureText(String("abc"), nullptr), CSize());
    EXPECT_FALSE(window->queryCoreComponent(typeid(IBase)));
    EXPECT_FALSE(window->getNextInFocusOrder());
    EXPECT_FALSE(window->getPreviousInFocusOrder());
    // Options exist even when none were given at construction.
    EXPECT_TRUE(window->getOptions());
}

// Once a core window exists, the geometry and drawing questions are answered by it rather than by
// the window's own state.
TEST_F(WindowTest, WithACoreWindowTheNativeSideAnswers) {
    P<CTestWindow> window = child("w", root);
    CFakeCoreWindow& core = *window->core();
    core.clientRect = CRect(2, 3, 10, 11);
    core.clientOffset = CPoint(4, 5);
    core.border = 2;
    core.visibleOnScreen = false;
    // isShowing follows the core's visibleOnScreen, not just the window's own visible flag.
    EXPECT_FALSE(window->isShowing());
    core.visibleOnScreen = true;
    EXPECT_TRUE(window->isShowing());
    EXPECT_EQ(window->getClientRect(), CRect(2, 3, 10, 11));
    EXPECT_EQ(window->getClientOffset(), CPoint(4, 5));
    // With a border of 2, 3x4 grows by two borders on each axis to 7x8, and windowToClientSize
    // below undoes exactly that.
    EXPECT_EQ(window->clientToWindowSize(CSize(3, 4)), CSize(7, 8));
    EXPECT_EQ(window->convertSize(CSize(3, 4)), CSize(6, 8));
    EXPECT_EQ(window->windowToClientSize(CSize(7, 8)), CSize(3, 4));
    // The point moves back by the border of 2 on each axis: 3,4 becomes 1,2.
    EXPECT_EQ(window->convertPoint(CPoint(3, 4)), CPoint(1, 2));
    EXPECT_EQ(window->getCoreWindow().get(), core.getPlatformWindow());
    EXPECT_TRUE(window->getDefaultFont());
    // Measuring now goes to the core, whose answer for "abc" is 21x12.
    EXPECT_EQ(window->measureText(String("abc"), nullptr), CSize(21, 12));

    window->repaint(nullptr, true);
    window->invalidate(nullptr, false);
    window->update();
    window->setFocus();
    CKeyEvent key(window.get(), 0, 9);
    window->handleKeyEvent(&key);
    window->raise();
    // Each request is forwarded once, in call order, with its arguments written into the logged
    // line; for example, the key event's code 9 appears in the log.
    EXPECT_EQ(core.calls, (Log{"repaint all children", "invalidate all", "update", "setFocus", "handleKeyEvent 9", "raise"}));
}

// The core window owns the live text while it exists.
TEST_F(WindowTest, TheTextIsReadBackFromTheCoreWindowAndKeptWhenItGoes) {
    P<CTestWindow> window = child("w", root);
    window->setText(String("typed"));
    window->core()->text = "edited by the user";
    // While a core exists, getText asks it, so edits made on the core side override the last
    // setText.
    EXPECT_EQ(utf8(window->getText()), "edited by the user");
    window->core()->text = "edited again";
    window->unrealize();
    // Unrealizing copies the core's final text back into the window, so it outlives the core.
    EXPECT_EQ(utf8(window->getText()), "edited again");
}

TEST_F(WindowTest, OptionsCanHideAndDisableANewWindowWithoutTellingListeners) {
    P<CValueList> options = createObject<CValueList>(__FILE__, __LINE__, true);
    options->setBool(String("visible"), false);
    options->setBool(String("enabled"), false);
    options->setInt(String("other"), 5);
    // The options are copied at construction: the later change of "other" to 6 does not reach the
    // window, which still reads 5.
    P<CTestWindow> window = createObject<CTestWindow>(__FILE__, __LINE__, "w", options);
    options->setInt(String("other"), 6);
    EXPECT_FALSE(window->isVisible());
    EXPECT_FALSE(window->isEnabled());
    EXPECT_EQ(window->getOptions()->getInt(String("other"), 0), 5);

    P<CRecordingListener> listener = createObject<CRecordingListener>(__FILE__, __LINE__, "l", log);
    window->addVisibilityListener(listener);
    // The options already hid the window, so this is no change and no visibility listener is told.
    window->setVisible(false);
    EXPECT_TRUE(log.empty());
}

TEST_F(WindowTest, VisibilityChangesReachTheCoreAndTheListenersLastFirst) {
    P<CTestWindow> window = child("w", root);
    P<CRecordingListener> first = createObject<CRecordingListener>(__FILE__, __LINE__, "first", log);
    P<CRecordingListener> second = createObject<CRecordingListener>(__FILE__, __LINE__, "second", log);
    window->addVisibilityListener(first);
    window->addVisibilityListener(second);

    window->setVisible(true);
    // Setting visible on an already visible window is no change, so neither the listeners nor the
    // core hear of it.
    EXPECT_TRUE(log.empty());
    EXPECT_TRUE(window->core()->calls.empty());
    window->setVisible(false);
    // Listeners are told in reverse order of adding: second, then first.
    EXPECT_EQ(log, (Log{"second visibility off", "first visibility off"}));
    EXPECT_EQ(window->core()->calls, Log{"setVisible 0"});
}

TEST_F(WindowTest, SetRectAlwaysNotifiesButPlaceAtOnlyOnAChange) {
    P<CTestWindow> window = child("w", root);
    P<CRecordingListener> listener = createObject<CRecordingListener>(__FILE__, __LINE__, "l", log);
    window->addRectListener(listener);
    window->setRect(CRect(1, 2, 3, 4));
    window->setRect(CRect(1, 2, 3, 4));
    window->setPosition(CPoint(1, 2));
    window->setSize(CSize(3, 4));
    // setRect, setPosition and setSize each notify, even when the rectangle stays 1,2 3x4: four
    // calls give four notifications.
    EXPECT_EQ(log.size(), 4u);

    log.clear();
    // With a size hint of 3x4, placeAt(1,2) yields 1,2 3x4, the current rectangle, so nothing is
    // told.
    window->setSizeHint(CSizeHint(3, 4));
    window->placeAt(CPoint(1, 2));
    EXPECT_TRUE(log.empty());
    window->placeAt(CPoint(5, 2));
    // placeAt(5,2) changes the rectangle to 5,2 3x4; the listener is told, and the core gets
    // placeAt.
    EXPECT_EQ(log, Log{"l rect 5,2 3x4"});
    EXPECT_TRUE(called(*window->core(), "placeAt 5,2"));
}

TEST_F(WindowTest, AListenerAddedTwiceIsToldTwiceAndOneRemoveTakesTheFirst) {
    P<CTestWindow> window = child("w");
    bool destroyed = false;
    // Made with new so its destruction can be watched; after the release below, only the window's
    // strong entry keeps it alive.
    CRecordingListener* listener = new CRecordingListener("l", log, &destroyed);
    window->addVisibilityListener(listener);
    window->addOwnedVisibilityListener(P<IWindowVisibilityListener>(listener));
    // Drops the creation reference; the strong entry added just above now holds the only owning
    // reference.
    listener->release();
    EXPECT_FALSE(destroyed);

    window->setVisible(false);
    // Both entries are told, so one change gives two log lines.
    EXPECT_EQ(log.size(), 2u);
    EXPECT_EQ(entriesOf(window->getVisibilityListeners()).size(), 2u);

    // The first matching entry, the frail one, is removed; the strong entry stays, so the listener
    // still lives.
    EXPECT_TRUE(window->removeVisibilityListener(listener));
    EXPECT_FALSE(destroyed);
    const auto left = entriesOf(window->getVisibilityListeners());
    ASSERT_EQ(left.size(), 1u);
    EXPECT_TRUE(left[0].second);
    // Removing the last entry, the strong one, releases the only remaining reference and destroys
    // the listener.
    EXPECT_TRUE(window->removeVisibilityListener(listener));
    EXPECT_TRUE(destroyed);
}

TEST_F(WindowTest, FrailListenersAreNotKeptAliveStrongOnesUntilTheWindowGoes) {
    bool frailGone = false, strongGone = false;
    P<CTestWindow> window = child("w", root);
    {
        P<CRecordingListener> frail = createObject<CRecordingListener>(__FILE__, __LINE__, "f", log, &frailGone);
        P<CRecordingListener> strong = createObject<CRecordingListener>(__FILE__, __LINE__, "s", log, &strongGone);
        window->addMouseMoveListener(frail);
        window->addOwnedMouseMoveListener(P<IMouseMoveListener>(strong.get()));
        window->addOwnedDisplayLinkListener(P<IWindowDisplayLinkListener>(strong.get()));
        // The frail entry is removed inside the scope; when the scope ends, the local pointers go,
        // and only the window's strong entries hold "s".
        window->removeMouseMoveListener(frail);
    }
    EXPECT_TRUE(frailGone);
    EXPECT_FALSE(strongGone);
    root->removeChild(window);
    // Dropping the window releases its strong entries in both lists, so the strong listener is
    // finally destroyed.
    window = nullptr;
    EXPECT_TRUE(strongGone);
}

TEST_F(WindowTest, AListenerMayRemoveItselfOrAnotherWhileBeingTold) {
    P<CTestWindow> window = child("w");
    P<CRecordingListener> a = createObject<CRecordingListener>(__FILE__, __LINE__, "a", log);
    P<CRecordingListener> b = createObject<CRecordingListener>(__FILE__, __LINE__, "b", log);
    P<CRecordingListener> c = createObject<CRecordingListener>(__FILE__, __LINE__, "c", log);
    for (auto* listener : {a.get(), b.get(), c.get()}) window->addVisibilityListener(listener);
    // Notification runs last-added first (c, b, a): c removes itself, and b removes a before a's
    // turn comes.
    c->onVisibility = [&] { window->removeVisibilityListener(c); };
    b->onVisibility = [&] { window->removeVisibilityListener(a); };

    window->setVisible(false);
    // a was removed during the pass before it was reached, so it is not told; the pass must cope
    // with changes to the list while it is running.
    EXPECT_EQ(log, (Log{"c visibility off", "b visibility off"}));
    log.clear();
    window->setVisible(true);
    // Only b is left: c removed itself and b removed a in the previous pass.
    EXPECT_EQ(log, Log{"b visibility on"});
}

TEST_F(WindowTest, AListenerRemovedFromTheWindowLeavesTheCoreWindowToo) {
    P<CTestWindow> window = child("w", root);
    P<CRecordingListener> listener = createObject<CRecordingListener>(__FILE__, __LINE__, "l", log);
    window->addMouseButtonListener(listener);
    // The window passes the listener on to the realized core, and removing it must take it out of
    // the core as well.
    EXPECT_EQ(window->core()->countListener(WindowListenerKind::MOUSE_BUTTON, static_cast<IMouseButtonListener*>(listener.get())), 1);
    EXPECT_TRUE(window->removeMouseButtonListener(listener));
    EXPECT_EQ(window->core()->countListener(WindowListenerKind::MOUSE_BUTTON, static_cast<IMouseButtonListener*>(listener.get())), 0);
}

TEST_F(WindowTest, AChildIsRealizedWithItsParentAndToldItIsLinked) {
    P<CTestWindow> parent = child("parent");
    // Made under a parent that has no core, so the kid stays unrealized too.
    P<CTestWindow> kid = child("kid", parent);
    P<CRecordingListener> listener = createObject<CRecordingListener>(__FILE__, __LINE__, "kid", log);
    kid->addDisplayLinkListener(listener);
    EXPECT_FALSE(kid->hasCoreWindow());

    root->addChild(parent, nullptr);
    EXPECT_TRUE(parent->hasCoreWindow());
    EXPECT_TRUE(kid->hasCoreWindow());
    // The kid's core reads its direct parent window, not root.
    EXPECT_EQ(kid->core()->read.parent, static_cast<IWindow*>(parent.get()));
    // Realizing the kid tells its display-link listeners that it is linked.
    EXPECT_EQ(log, Log{"kid linked"});

    parent->unrealize();
    EXPECT_FALSE(kid->hasCoreWindow());
    // Unrealizing the parent unrealizes its children as well, and each child's listeners are told
    // that it is unlinked.
    EXPECT_EQ(log, (Log{"kid linked", "kid unlinked"}));
}

TEST_F(WindowTest, RealizingRealizesTheChildrenLastFirstAndThenTheMenu) {
    P<CTestWindow> parent = child("parent");
    P<CTestWindow> first = child("first", parent);
    P<CTestWindow> second = child("second", parent);
    P<CTestMenu> menu = createObject<CTestMenu>(__FILE__, __LINE__, "menu", log);
    parent->setMenu(menu);
    // The factory hook logs every core as it is made, together with the text it read, which shows
    // the order of creation.
    factory->configure = [this](CFakeCoreWindow& core) { log.push_back("core for " + core.read.text); };
    first->setText(String("first"));
    second->setText(String("second"));
    parent->setText(String("parent"));
    // Drops what the setup logged, so only the realization order is checked.
    log.clear();

    root->addChild(parent, nullptr);
    // The parent's core comes first, then the children in reverse order of adding, and the menu is
    // realized only after all of them.
    EXPECT_EQ(log, (Log{"core for parent", "core for second", "core for first", "menu realize"}));
}

TEST_F(WindowTest, RemovingAChildThatIsNotOneChangesNothing) {
    P<CTestWindow> stranger = child("x");
    P<CTestWindow> kid = child("kid", root);
    // A window that is not a child gives false, and the real child keeps its parent.
    EXPECT_FALSE(root->removeChild(stranger));
    EXPECT_EQ(kid->getParentWindow().get(), static_cast<IWindow*>(root.get()));
    EXPECT_TRUE(root->removeChild(kid));
    EXPECT_FALSE(kid->getParentWindow());
    EXPECT_FALSE(kid->hasCoreWindow());
    EXPECT_FALSE(kid->getParent());
    // Removing clears the parent window, the layout parent and the core, and root is left with no
    // items.
    EXPECT_EQ(root->getItemCount(), 0);
}

TEST_F(WindowTest, ChildrenJoinTheGivenLayoutGroupAndTheStackingOrder) {
    P<ILayoutGroup> group = root->addGroup(nullptr, nullptr, nullptr);
    P<CTestWindow> a = child("a");
    // A child added with a group gets that group as its layout parent; root then holds two items:
    // the group and b.
    root->addChild(a, group);
    P<CTestWindow> b = child("b", root);
    EXPECT_EQ(a->getParent().get(), group.get());
    EXPECT_EQ(group->getItemCount(), 1);
    EXPECT_EQ(root->getItemCount(), 2);

    root->raiseChild(a);
    std::vector<IBase*> frontToBack, children;
    for (P<IEnum> e = root->getChildrenFrontToBack(); e->hasMoreElements();) frontToBack.push_back(e->next().get());
    for (P<IEnum> e = root->getChildren(); e->hasMoreElements();) children.push_back(e->next().get());
    EXPECT_EQ(frontToBack, (std::vector<IBase*>{static_cast<IWindow*>(a.get()), static_cast<IWindow*>(b.get())}));
    // After raising a, it is front-most, while getChildren lists the children in the order they
    // were added, a then b.
    EXPECT_EQ(children, (std::vector<IBase*>{static_cast<IWindow*>(a.get()), static_cast<IWindow*>(b.get())}));

    a->raise();
    b->raise();
    // raise on a child is forwarded to its own core and brings it to the front of the parent's
    // stacking order.
    EXPECT_TRUE(called(*b->core(), "raise"));
    frontToBack.clear();
    for (P<IEnum> e = root->getChildrenFrontToBack(); e->hasMoreElements();) frontToBack.push_back(e->next().get());
    EXPECT_EQ(frontToBack.front(), static_cast<IWindow*>(b.get()));
}

// A child that already has a parent leaves it before it joins the new one,
// so it is listed once and keeps its place in the new layout group.
TEST_F(WindowTest, AddingAChildOfAnotherParentMovesItWhole) {
    P<CTestWindow> first = child("first", root);
    P<CTestWindow> second = child("second", root);
    P<CTestWindow> kid = child("kid", first);
    second->addChild(kid, nullptr);
    EXPECT_EQ(kid->getParentWindow().get(), static_cast<IWindow*>(second.get()));
    EXPECT_EQ(kid->getParent().get(), static_cast<ILayoutGroup*>(second.get()));
    EXPECT_EQ(second->getItemCount(), 1);
    EXPECT_EQ(first->getItemCount(), 0);
    EXPECT_FALSE(first->findChild(String("kid"), false));
    // The moved kid stays realized under its new parent.
    EXPECT_TRUE(kid->hasCoreWindow());

    // Adding the kid to its own parent again does not list it twice.
    second->addChild(kid, nullptr);
    EXPECT_EQ(second->getItemCount(), 1);
    EXPECT_TRUE(second->removeChild(kid));
    EXPECT_FALSE(second->findChild(String("kid"), false));
}

TEST_F(WindowTest, FindChildPrefersDirectChildren) {
    P<CTestWindow> a = child("a", root);
    P<CTestWindow> deep = child("name", a);
    P<CTestWindow> deepOnly = child("deep", a);
    P<CTestWindow> direct = child("name", root);
    // Both windows are named "name"; the direct child wins even though the deeper one was added
    // first.
    EXPECT_EQ(root->findChild(String("name"), true).get(), static_cast<IWindow*>(direct.get()));
    EXPECT_EQ(root->findChild(String("deep"), true).get(), static_cast<IWindow*>(deepOnly.get()));
    // With deep false, only direct children are searched, so the grandchild "deep" is not found.
    EXPECT_FALSE(root->findChild(String("deep"), false));
    // Names are matched with case, so "Name" finds nothing.
    EXPECT_FALSE(root->findChild(String("Name"), true));
}

TEST_F(WindowTest, FindChildLooksAtWindowsOnlyNotPlainLayoutItems) {
    P<CLayoutGroup> plain = createObject<CLayoutGroup>(__FILE__, __LINE__, nullptr, nullptr, nullptr);
    plain->setName(String("plain"));
    root->insertItem(plain, nullptr);
    // findChild only looks at windows, so a plain layout group named "plain" is found by findItem
    // alone.
    EXPECT_FALSE(root->findChild(String("plain"), true));
    EXPECT_TRUE(root->findItem(String("plain"), false));
}

TEST_F(WindowTest, ScreenRectAddsTheAncestorsUpToTheFrameWindow) {
    P<CFrameWindow> outer = frame();
    outer->setRect(CRect(1000, 1000, 500, 500));
    root->setRect(CRect(100, 200, 300, 300));
    fakeCoreOf(root)->clientOffset = CPoint(3, 20);
    P<CTestWindow> panel = child("panel", root);
    panel->setRect(CRect(10, 20, 100, 100));
    panel->core()->clientOffset = CPoint(1, 1);
    P<CTestWindow> control = child("control", panel);
    control->setRect(CRect(5, 6, 7, 8));
    outer->addChild(root, nullptr);

    // x is 5 (control) + 1 (panel client offset) + 10 (panel) + 3 (root client offset) + 100
    // (root) = 119, and y is 6 + 1 + 20 + 20 + 200 = 247; the frame's own 1000,1000 is not added.
    EXPECT_EQ(control->getScreenRect(), CRect(5 + 1 + 10 + 3 + 100, 6 + 1 + 20 + 20 + 200, 7, 8));
    // A window directly inside the frame reports its own rectangle.
    EXPECT_EQ(root->getScreenRect(), CRect(100, 200, 300, 300));
    root->removeChild(panel);
}

TEST_F(WindowTest, TheSameWindowSystemDoesNotRecreateTheCoreWindow) {
    P<CTestWindow> window = child("w", root);
    CFakeCoreWindow* core = window->core();
    window->setWindowSystem(nullptr);
    // Passing null leaves the current core in place.
    EXPECT_EQ(window->core(), core);

    P<CFakeFactory> otherFactory = createObject<CFakeFactory>(__FILE__, __LINE__);
    P<CFakeWindowSystem> other = windowSystemWith(otherFactory);
    window->setWindowSystem(other);
    // A different window system recreates the core through its own factory, exactly once.
    EXPECT_EQ(otherFactory->created, 1);
    EXPECT_EQ(window->getWindowSystem().get(), static_cast<IWindowSystem*>(other.get()));
    const int before = otherFactory->created;
    window->setWindowSystem(other);
    // Setting the same system again creates nothing.
    EXPECT_EQ(otherFactory->created, before);
}

TEST_F(WindowTest, AChildWindowSystemReachesTheChildrenThatHaveNoneOfTheirOwn) {
    P<CTestWindow> parent = child("parent", root);
    P<CTestWindow> plain = child("plain", parent);
    P<CFakeFactory> ownFactory = createObject<CFakeFactory>(__FILE__, __LINE__);
    P<CFakeWindowSystem> own = windowSystemWith(ownFactory);
    // This window is given its own window system at creation, so the parent's child system must
    // not replace it.
    P<CTestWindow> assigned = createObject<CTestWindow>(__FILE__, __LINE__, "assigned", nullptr, own);
    parent->addChild(assigned, nullptr);
    CFakeCoreWindow* assignedCore = assigned->core();

    P<CFakeFactory> childFactory = createObject<CFakeFactory>(__FILE__, __LINE__);
    P<CFakeWindowSystem> forChildren = windowSystemWith(childFactory);
    parent->setChildWindowSystem(forChildren);
    EXPECT_EQ(parent->getChildWindowSystem().get(), static_cast<IWindowSystem*>(forChildren.get()));
    EXPECT_EQ(plain->getWindowSystem().get(), static_cast<IWindowSystem*>(forChildren.get()));
    // Only plain is recreated with the child factory, giving one creation, while assigned keeps
    // its core.
    EXPECT_EQ(childFactory->created, 1);
    EXPECT_EQ(assigned->core(), assignedCore);

    parent->setChildWindowSystem(nullptr);
    // Clearing the child system makes the children fall back to the fixture's window system.
    EXPECT_EQ(parent->getChildWindowSystem().get(), static_cast<IWindowSystem*>(windowSystem.get()));
    EXPECT_EQ(plain->getWindowSystem().get(), static_cast<IWindowSystem*>(windowSystem.get()));
}

TEST_F(WindowTest, AFailingCoreWindowLeavesTheWindowUnrealized) {
    factory->failWith = "Error creating window.";
    P<CTestWindow> window = child("w");
    // The factory's error propagates out of addChild, and the window is left with no core.
    EXPECT_THROW(root->addChild(window, nullptr), CError);
    EXPECT_FALSE(window->hasCoreWindow());
    factory->failWith = nullptr;
    window->realize();
    // Once the factory works again, realize can be retried and succeeds.
    EXPECT_TRUE(window->hasCoreWindow());
}

TEST_F(WindowTest, AMissingFactoryIsReportedByRealize) {
    windowSystem->unregisterFactory(CORE_CANVAS_WINDOW_FACTORY, static_cast<ICoreFrameWindowFactory*>(factory.get()));
    P<CTestWindow> window = child("w");
    // With no factory registered for canvas windows, realizing reports CNoSuchObjectError and
    // leaves the window unrealized.
    EXPECT_THROW(root->addChild(window, nullptr), CNoSuchObjectError);
    EXPECT_FALSE(window->hasCoreWindow());
}

TEST_F(WindowTest, PassesGoToTheCoreWindowAndTheGroup) {
    P<CTestWindow> window = child("w", root);
    P<CTestWindow> kid = child("kid", window);
    CFakeCoreWindow& core = *window->core();
    // The fake's updateLayout returns its argument, so the pass with true reports true and the
    // pass with false reports false.
    core.updateAnswer = [](bool first) { return first; };
    core.contentHint = [] { return CSizeHint(40, 5, true, false); };

    window->invalidateLayout();
    EXPECT_TRUE(window->updateLayout(true));
    EXPECT_FALSE(window->updateLayout(false));
    // Each updateLayout pass also reaches the kid's core: two passes give two counts.
    EXPECT_EQ(kid->core()->updatePasses, 2);
    window->finishLayout();
    window->setSizeHint(CSizeHint(8, 9));
    EXPECT_EQ(core.calls, (Log{"invalidateLayout", "updateLayout 1", "updateLayout 0", "finishLayout",
                               "setSizeHint 8x9 wh"}));
    // With no adjuster set, the size hint is the core's content hint.
    EXPECT_EQ(window->computeSizeHint(2), CSizeHint(40, 5, true, false));
    window->setSizeHintAdjuster(2, createObject<CTestAdjuster>(__FILE__, __LINE__));
    // The test adjuster on kind 2 turns the width of 40 into 1040; kind 1 and kind 7 have no
    // adjuster and keep 40.
    EXPECT_EQ(window->computeSizeHint(2), CSizeHint(1040, 5, true, false));
    EXPECT_EQ(window->computeSizeHint(1).width, 40);
    EXPECT_EQ(window->computeSizeHint(7).width, 40);

    CSize size(3, 3);
    window->adjustSize(size);
    // adjustSize goes to the core, which changes 3x3 to 4x3 in place.
    EXPECT_EQ(size, CSize(4, 3));
    EXPECT_FALSE(window->hasDynamicSizeHint());
    core.dynamicSizeHint = true;
    // hasDynamicSizeHint follows the core's flag.
    EXPECT_TRUE(window->hasDynamicSizeHint());
}

TEST_F(WindowTest, SizeHintAdjustersTakeOnlyTheThreeKinds) {
    P<CTestWindow> window = child("w", root);
    P<CTestAdjuster> adjuster = createObject<CTestAdjuster>(__FILE__, __LINE__);
    // Kinds -1, 3 and 1000 are out of range and are ignored.
    for (int kind : {-1, 3, 1000}) window->setSizeHintAdjuster(kind, adjuster);
    // Only kinds 0 to 2 are stored, and none was set here; out-of-range getters also return null.
    for (int kind : {-1, 0, 1, 2, 3}) EXPECT_FALSE(window->getSizeHintAdjuster(kind));
    // Ignored kinds never reach the core.
    EXPECT_TRUE(window->core()->calls.empty());
}

TEST_F(WindowTest, HintsAndPointsAreConvertedThroughTheCoreWindow) {
    P<CTestWindow> window = child("w", root);
    window->core()->border = 5;
    // With a border of 5, the inner hint loses 2*5 on each axis, so 20x30 becomes 10x20; the two
    // flags are kept.
    EXPECT_EQ(window->toInnerHint(CSizeHint(20, 30, false, true)), CSizeHint(10, 20, false, true));
    EXPECT_EQ(window->toOuterHint(CSizeHint(10, 20, true, false)), CSizeHint(20, 30, true, false));
    // The point moves back by the border: 5,6 becomes 0,1.
    EXPECT_EQ(window->toInnerPoint(CPoint(5, 6)), CPoint(0, 1));
}

TEST_F(WindowTest, PropertiesReachTheCoreWindowAndTheSkinIsOneOfThem) {
    P<CTestWindow> window = child("w", root);
    P<IValueList> properties = window->getProperties();
    // getProperties returns the same list on every call.
    EXPECT_EQ(properties.get(), window->getProperties().get());
    properties->setValue(String("a"), nullptr);
    // The first setValue of "a" counts as an addition and the second as a change, even though the
    // first value was null.
    properties->setValue(String("a"), createObject<CLifeProbe>(__FILE__, __LINE__));
    properties->remove(String("a"));
    properties->clear();
    // The skin is stored as the property "skin" before the core gets setSkin, so both log lines
    // appear in that order.
    window->setSkin(createObject<CLifeProbe>(__FILE__, __LINE__));
    EXPECT_EQ(window->core()->calls, (Log{"propertyAdded a", "propertyChanged a", "propertyRemoved a",
                                          "propertiesCleared", "propertyAdded skin", "setSkin"}));
    EXPECT_TRUE(properties->getValue(String("skin")));

    P<CObservableValueList> foreign = createObject<CObservableValueList>(__FILE__, __LINE__, true);
    window->core()->calls.clear();
    // Events from a list that is not this window's own are ignored.
    window->onValueAdded(foreign, String("x"));
    EXPECT_TRUE(window->core()->calls.empty());
}

// The list may outlive the window; it must not call a destroyed window
// (AddressSanitizer reports the use after free otherwise).
TEST_F(WindowTest, APropertyListOutlivingItsWindowTellsNobody) {
    P<IValueList> properties;
    {
        P<CTestWindow> window = child("w", root);
        properties = window->getProperties();
        root->removeChild(window);
    }
    // The window is gone; the list still stores the value.
    properties->setValue(String("after"), nullptr);
    EXPECT_TRUE(properties->hasValue(String("after")));
}

TEST_F(WindowTest, TheMenuIsToldBeforeItChangesAndAttachedToTheWindow) {
    P<CTestWindow> window = child("w", root);
    P<CTestMenu> first = createObject<CTestMenu>(__FILE__, __LINE__, "first", log);
    P<CTestMenu> second = createObject<CTestMenu>(__FILE__, __LINE__, "second", log);
    window->setMenu(first);
    window->setMenu(second);
    // Setting the same menu again still detaches it and attaches it again.
    window->setMenu(second);
    window->setMenu(nullptr);
    EXPECT_EQ(log, (Log{"first attach", "first detach", "second attach", "second detach", "second attach",
                        "second detach"}));
    // Each change tells the core menuChanging before setMenu, and both carry "null" when the menu
    // is cleared.
    EXPECT_EQ(window->core()->calls, (Log{"menuChanging", "setMenu", "menuChanging", "setMenu", "menuChanging",
                                          "setMenu", "menuChanging null", "setMenu null"}));
    // Clearing the menu leaves no menu on the window.
    EXPECT_FALSE(window->getMenu());
}

TEST_F(WindowTest, TakingTheFocusResetsTheParentsKeys) {
    P<CTestWindow> window = child("w", root);
    window->setHasFocus(true);
    EXPECT_TRUE(window->hasFocus());
    // Taking the focus asks the parent's core to reset its key state, once.
    EXPECT_EQ(fakeCoreOf(root)->callsStartingWith("resetKeyState"), Log{"resetKeyState"});
    window->resetKeyState(window);
    // resetKeyState on the window itself goes to its own core.
    EXPECT_EQ(window->core()->callsStartingWith("resetKeyState"), Log{"resetKeyState"});
}

TEST_F(WindowTest, TheFocusOrderAnswersForTheWindow) {
    P<CTestWindow> window = child("w", root);
    P<CTestFocusOrder> order = createObject<CTestFocusOrder>(__FILE__, __LINE__);
    P<CTestWindow> a = child("a"), b = child("b"), c = child("c"), d = child("d");
    order->first = a;
    order->next = b;
    order->last = c;
    order->previous = d;
    window->setFocusOrder(order);
    // All four focus-order questions are answered by the order object set on the window.
    EXPECT_EQ(window->getFirstInFocusOrder().get(), static_cast<IWindow*>(a.get()));
    EXPECT_EQ(window->getNextInFocusOrder().get(), static_cast<IWindow*>(b.get()));
    EXPECT_EQ(window->getLastInFocusOrder().get(), static_cast<IWindow*>(c.get()));
    EXPECT_EQ(window->getPreviousInFocusOrder().get(), static_cast<IWindow*>(d.get()));
    order->first = order->next = order->last = order->previous = nullptr;
}

TEST_F(WindowTest, KeyTriggersAreListedAndLeaveTheCoreWindowToo) {
    P<CTestWindow> window = child("w", root);
    P<CTestKeyTrigger> trigger = createObject<CTestKeyTrigger>(__FILE__, __LINE__);
    window->addKeyTrigger(trigger);
    window->removeKeyTrigger(trigger);
    // The second remove finds nothing, so the core sees only one removeKeyTrigger.
    window->removeKeyTrigger(trigger);
    EXPECT_FALSE(window->getKeyTriggers()->hasMoreElements());
    EXPECT_EQ(window->core()->calls, (Log{"addKeyTrigger", "removeKeyTrigger"}));
}

TEST_F(WindowTest, DisposingTellsTheDestructListenersAndEmptiesTheWindow) {
    P<CTestWindow> window = child("w", root);
    P<CTestWindow> kid = child("kid", window);
    P<CTestMenu> menu = createObject<CTestMenu>(__FILE__, __LINE__, "menu", log);
    window->setMenu(menu);
    P<CRecordingListener> listener = createObject<CRecordingListener>(__FILE__, __LINE__, "l", log);
    window->addDestructListener(listener);
    log.clear();

    window->dispose();
    // Destruct listeners are told first; then the menu is unrealized and detached.
    EXPECT_EQ(log, (Log{"l destruct", "menu unrealize", "menu detach"}));
    EXPECT_FALSE(kid->getParentWindow());
    EXPECT_FALSE(window->getParentWindow());
    // dispose unlinks the children and the window from its parent, leaving root empty.
    EXPECT_EQ(root->getItemCount(), 0);
    window->dispose();
    // A second dispose does nothing more: the log still has three entries.
    EXPECT_EQ(log.size(), 3u);
}

TEST_F(WindowTest, ADestroyedWindowTellsItsDestructListeners) {
    P<CRecordingListener> listener = createObject<CRecordingListener>(__FILE__, __LINE__, "l", log);
    {
        P<CTestWindow> window = child("w");
        // The window owns the listener through a strong entry, so the listener is still alive when
        // the window's destruction tells it.
        window->addOwnedDestructListener(P<IObjectDestructListener>(listener.get()));
    }
    EXPECT_EQ(log, Log{"l destruct"});
}

TEST_F(WindowTest, SetUpSetsTheLayoutDataAndTheTextAndJoinsTheParent) {
    P<CTestWindow> window = child("w");
    P<CLifeProbe> data = createObject<CLifeProbe>(__FILE__, __LINE__);
    // setUp stores the text and layout data, then joins root, which realizes the window.
    window->setUp(String("title"), root, nullptr, data);
    EXPECT_EQ(window->getLayoutData().get(), static_cast<IBase*>(data.get()));
    EXPECT_EQ(utf8(window->getText()), "title");
    EXPECT_TRUE(window->hasCoreWindow());
}

TEST_F(WindowTest, UserEntriesAndTagAreKept) {
    P<CTestWindow> window = child("w");
    P<CLifeProbe> tag = createObject<CLifeProbe>(__FILE__, __LINE__);
    window->setTag(tag);
    // User entries are plain vectors returned by pointer, so pushing into one changes the window's
    // own list.
    window->getFirstUserEntries()->push_back({PFrail<IBase>(tag.get(), true), 1, 2});
    EXPECT_EQ(window->getTag().get(), static_cast<IBase*>(tag.get()));
    EXPECT_EQ(window->getFirstUserEntries()->size(), 1u);
    // The two user entry lists are separate.
    EXPECT_TRUE(window->getSecondUserEntries()->empty());
}

TEST(ScaleForDpiTest, ScalesFrom96DotsPerInchTruncatingTowardZero) {
    struct Case {
        int density, value, scaled;
    };
    // A value is scaled by density/96, truncating toward zero: 7*120/96 = 8.75 gives 8, -8.75
    // gives -8, and 1*144/96 = 1.5 gives 1.
    for (const Case& c : std::vector<Case>{{96, 10, 10}, {96, -7, -7}, {120, 7, 8}, {120, -7, -8}, {144, 10, 15},
                                           {144, -10, -15}, {144, 1, 1}, {120, 0, 0},
                                           {144, 2147483647, 2147483647}, {144, -2147483647 - 1, -2147483647 - 1}}) {
        EXPECT_EQ(scaleForDensity(c.value, c.density), c.scaled) << c.density << " dpi, " << c.value;
    }
}

// A display source reporting one display of the given density.
class CDensitySource : public CObject, public win32::IDisplaySource {
public:
    explicit CDensitySource(int density) : m_density(density) {}
    // Reports no monitors and an empty work area; only the display device list carries data.
    std::optional<std::vector<win32::MonitorRecord>> getMonitors() override { return std::nullopt; }
    win32::WorkAreaRecord getWorkArea() override { return {}; }
    // One device named "adapter", listing a single mode with logicalPixels set to the density and
    // giving that mode again as the last field.
    std::vector<win32::DisplayDeviceRecord> getDisplayDevices() override {
        win32::DisplayModeRecord mode;
        mode.logicalPixels = m_density;
        return {win32::DisplayDeviceRecord{"adapter", std::nullopt, {mode}, mode}};
    }
    // Ignores message boxes.
    void showMessageBox(HWND, const String&, const String&, uint32_t) override {}

private:
    int m_density;
};

TEST(ScaleForDpiTest, TheDensityComesFromTheFirstDisplayOr96) {
    // Before any source is set, the density is 96.
    EXPECT_EQ(computeDisplayDensity(), 96);
    win32::setDisplaySource(createObject<CDensitySource>(__FILE__, __LINE__, 144));
    EXPECT_EQ(computeDisplayDensity(), 144);
    win32::setDisplaySource(createObject<CDensitySource>(__FILE__, __LINE__, 0));
    // A reported density of 0 falls back to 96.
    EXPECT_EQ(computeDisplayDensity(), 96);
    win32::setDisplaySource(nullptr);
    // Clearing the source restores the default of 96, so 10 is left unchanged.
    EXPECT_EQ(scaleForDpi(10), 10);
}

}  // namespace
}  // namespace peru::gui
