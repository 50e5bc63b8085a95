// Frame windows: the state they mirror into the core frame window, the
// maximized state without one, fitting to the content (with the caps and
// clamps on bad ratios and passes that never settle) and centring.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "peru/CCastError.h"
#include "peru/CNoSuchObjectError.h"
#include "updatePasses.h"
#include "windowTestSupport.h"

namespace peru::gui {
namespace {

using namespace test;

// root is the fixture's window with a fake core window. core() reaches that fake so that a test
// can set what the native side reports and read back the calls it received.
class FrameWindowTest : public WindowFixture {
protected:
    // A frame window whose core window has gone: the model alone answers.
    P<CFrameWindow> unrealizedFrame() {
        P<CFrameWindow> window = frame();
        window->unrealize();
        return window;
    }
    CFakeCoreWindow& core() { return *fakeCoreOf(root); }
};

// The defaults are checked both in the model and in what the fake core window read at creation;
// frame(1) shows the style argument reaching getStyle.
TEST_F(FrameWindowTest, ANewFrameWindowIsRealizedButHidden) {
    EXPECT_TRUE(root->hasCoreWindow());
    EXPECT_EQ(core().kind, "frame");
    EXPECT_EQ(root->getOpacity(), 1.0);
    EXPECT_TRUE(root->isResizable());
    EXPECT_FALSE(root->isAlwaysOnTop());
    EXPECT_FALSE(root->isMaximized());
    EXPECT_FALSE(root->isVisible());
    EXPECT_EQ(root->getStyle(), 0);
    EXPECT_EQ(utf8(root->getText()), "frame");
    EXPECT_FALSE(core().read.visible);
    EXPECT_EQ(core().read.style, 0);
    EXPECT_EQ(core().read.text, "frame");
    EXPECT_EQ(root->getWindowSystem().get(), static_cast<IWindowSystem*>(windowSystem.get()));
    EXPECT_EQ(frame(1)->getStyle(), 1);
}

// The factory's last window and last options show that the action, style and option list reach the
// core window's creation unchanged.
TEST_F(FrameWindowTest, TheCloseActionAndOptionsReachTheCoreFrameWindow) {
    P<CTestAction> action = createObject<CTestAction>(__FILE__, __LINE__);
    P<CValueList> options = createObject<CValueList>(__FILE__, __LINE__, true);
    options->setString(String("iconURI"), String("winresicon:x.dll,-1"));
    P<CFrameWindow> window = createObject<CFrameWindow>(__FILE__, __LINE__, 1, String("t"), action, options, windowSystem);
    EXPECT_EQ(factory->last->read.closeAction, static_cast<IAction*>(action.get()));
    EXPECT_EQ(factory->last->read.style, 1);
    EXPECT_EQ(utf8(factory->lastOptions->getString(String("iconURI"), String())), "winresicon:x.dll,-1");
    EXPECT_EQ(window->getCloseAction().get(), static_cast<IAction*>(action.get()));
}

// setOpacity(0.5) twice gives one call, because an unchanged value is not passed on again.
// Unrealizing and realizing builds a new core window, which reads the stored switches, so the
// model keeps them while no core window exists.
TEST_F(FrameWindowTest, SwitchesAreStoredAndPassedOn) {
    root->setResizable(false);
    root->setAlwaysOnTop(true);
    root->setOpacity(0.5);
    root->setOpacity(0.5);
    root->setCloseAction(nullptr);
    EXPECT_FALSE(root->isResizable());
    EXPECT_TRUE(root->isAlwaysOnTop());
    EXPECT_EQ(root->getOpacity(), 0.5);
    EXPECT_EQ(core().calls, (Log{"setResizable 0", "setAlwaysOnTop 1", "setOpacity 0.50", "setCloseAction null"}));

    root->unrealize();
    root->realize();
    const ReadState& read = core().read;
    EXPECT_FALSE(read.resizable);
    EXPECT_TRUE(read.alwaysOnTop);
    EXPECT_EQ(read.opacity, 0.5);
}

// While a core window exists, rectangle and maximized state are read from it; after unrealize, the
// last values read remain, the restore rectangle included.
TEST_F(FrameWindowTest, APositionSizeAndMaximizedStateAreReadBackFromTheNativeWindow) {
    core().rect = CRect(10, 20, 300, 200);
    core().maximized = true;
    core().restoreRect = CRect(1, 2, 3, 4);
    EXPECT_EQ(root->getRect(), CRect(10, 20, 300, 200));
    EXPECT_EQ(root->getPosition(), CPoint(10, 20));
    EXPECT_EQ(root->getSize(), CSize(300, 200));
    EXPECT_TRUE(root->isMaximized());
    EXPECT_EQ(root->getRestoreRect(), CRect(1, 2, 3, 4));

    core().rect = CRect(5, 6, 7, 8);
    core().maximized = false;
    root->unrealize();
    EXPECT_EQ(root->getRect(), CRect(5, 6, 7, 8));
    EXPECT_FALSE(root->isMaximized());
    EXPECT_EQ(root->getRestoreRect(), CRect(1, 2, 3, 4));
}

// The second setMaximized(true) sends nothing. setSize still goes to the core while maximized,
// which differs from the core-less window below, where resizing leaves the maximized state.
TEST_F(FrameWindowTest, WithACoreFrameWindowMaximizingIsTheNativeWindowsJob) {
    root->setRect(CRect(1, 2, 3, 4));
    root->setMaximized(true);
    root->setMaximized(true);
    EXPECT_EQ(core().callsStartingWith("setMaximized"), Log{"setMaximized 1"});
    root->setSize(CSize(50, 60));
    EXPECT_EQ(core().calls.back(), "setSize 50x60");
}

// Without a core window, the model remembers the rectangle when maximizing and puts it back when
// restoring.
TEST_F(FrameWindowTest, WithoutCoreMaximizingAndRestoringReturnsTheRectangle) {
    P<CFrameWindow> window = unrealizedFrame();
    P<CRecordingListener> listener = createObject<CRecordingListener>(__FILE__, __LINE__, "l", log);
    window->setRect(CRect(10, 20, 30, 40));
    window->addRectListener(listener);
    window->setMaximized(true);
    EXPECT_TRUE(window->isMaximized());
    EXPECT_EQ(window->getRestoreRect(), CRect(10, 20, 30, 40));
    // What maximizing made of the rectangle on screen.
    CLayoutGroup& group = *window;
    // The base class setRect changes the rectangle without the frame window's own setRect, which
    // would leave the maximized state.
    group.CLayoutGroup::setRect(CRect(0, 0, 1024, 768));

    window->setMaximized(false);
    EXPECT_FALSE(window->isMaximized());
    EXPECT_EQ(window->getRect(), CRect(10, 20, 30, 40));
    EXPECT_EQ(log, (Log{"l rect 10,20 30x40", "l rect 10,20 30x40"}));
}

// Each change runs on a fresh core-less window maximized from 10,20 30 × 40. The expected
// rectangle mixes the change with that rectangle: setSize keeps position 10,20, and placeAt takes
// its size from the 30 × 40 size hint.
TEST_F(FrameWindowTest, WithoutCoreAMaximizedWindowThatIsMovedOrResizedLeavesTheMaximizedState) {
    struct Change {
        const char* name;
        std::function<void(CFrameWindow&)> apply;
        CRect expected;
    };
    const std::vector<Change> changes = {
        {"setPosition", [](CFrameWindow& w) { w.setPosition(CPoint(7, 8)); }, CRect(7, 8, 30, 40)},
        {"setSize", [](CFrameWindow& w) { w.setSize(CSize(50, 60)); }, CRect(10, 20, 50, 60)},
        {"setRect", [](CFrameWindow& w) { w.setRect(CRect(1, 2, 3, 4)); }, CRect(1, 2, 3, 4)},
        {"placeAt elsewhere", [](CFrameWindow& w) { w.placeAt(CPoint(9, 9)); }, CRect(9, 9, 30, 40)},
    };
    for (const Change& change : changes) {
        SCOPED_TRACE(change.name);
        P<CFrameWindow> window = unrealizedFrame();
        window->setRect(CRect(10, 20, 30, 40));
        window->setSizeHint(CSizeHint(30, 40));
        window->setMaximized(true);
        CLayoutGroup& group = *window;
        group.CLayoutGroup::setRect(CRect(0, 0, 1024, 768));
        change.apply(*window);
        EXPECT_FALSE(window->isMaximized());
        EXPECT_EQ(window->getRect(), change.expected);
    }
}

// Placing at the current position with a size hint equal to the maximized rectangle changes
// nothing, so the state stays maximized.
TEST_F(FrameWindowTest, WithoutCorePlacingAMaximizedWindowWhereItIsKeepsItMaximized) {
    P<CFrameWindow> window = unrealizedFrame();
    window->setRect(CRect(0, 0, 1024, 768));
    window->setMaximized(true);
    window->setSizeHint(CSizeHint(1024, 768));
    window->placeAt(CPoint(0, 0));
    EXPECT_TRUE(window->isMaximized());
}

// frail is added without ownership and owned with it. Releasing the test's reference to owned
// therefore leaves it alive, removal destroys it, and frail lives until the test's own release.
// After re-realizing, the core gets each listener with its owning flag. Each removal reaches the
// core, even the one that finds nothing.
TEST_F(FrameWindowTest, FrameListenersGoToTheCoreAndKeepTheirOwningFlags) {
    bool frailGone = false, ownedGone = false;
    CRecordingListener* frail = new CRecordingListener("frail", log, &frailGone);
    CRecordingListener* owned = new CRecordingListener("owned", log, &ownedGone);
    root->addFrameWindowListener(frail);
    root->addOwnedFrameWindowListener(owned);
    owned->release();
    EXPECT_FALSE(ownedGone);
    root->unrealize();
    root->realize();
    EXPECT_EQ(core().read.frameListeners,
              (std::vector<std::pair<IBase*, bool>>{{static_cast<IFrameWindowListener*>(frail), false},
                                                   {static_cast<IFrameWindowListener*>(owned), true}}));
    EXPECT_TRUE(root->removeFrameWindowListener(owned));
    EXPECT_TRUE(ownedGone);
    EXPECT_TRUE(root->removeFrameWindowListener(frail));
    EXPECT_FALSE(frailGone);
    frail->release();
    EXPECT_TRUE(frailGone);
    P<CRecordingListener> never = createObject<CRecordingListener>(__FILE__, __LINE__, "never", log);
    EXPECT_FALSE(root->removeFrameWindowListener(never));
    EXPECT_EQ(core().calls, (Log{"removeFrameWindowListener", "removeFrameWindowListener", "removeFrameWindowListener"}));
}

// Setting an owner builds one new core window. A native handle makes the fake report "around 42",
// and handle 0 returns to an ordinary frame.
TEST_F(FrameWindowTest, AnOwnerOrANativeHandleRecreatesTheNativeWindow) {
    P<CFrameWindow> owner = frame();
    const int before = factory->created;
    root->setOwner(owner);
    EXPECT_EQ(factory->created, before + 1);
    EXPECT_EQ(core().read.owner, static_cast<IWindow*>(owner.get()));
    EXPECT_EQ(root->getOwner().get(), static_cast<IWindow*>(owner.get()));

    root->setNativeWindowHandle(42);
    EXPECT_EQ(core().kind, "around 42");
    root->setNativeWindowHandle(0);
    EXPECT_EQ(core().kind, "frame");
    root->setOwner(nullptr);
}

// The window takes the shape's size. Removing the shape is passed on as "setShape null" and keeps
// that size.
TEST_F(FrameWindowTest, AShapeIsPassedOnAndSizesTheWindow) {
    P<CTestShape> shape = createObject<CTestShape>(__FILE__, __LINE__, 40, 30);
    root->setShape(shape);
    EXPECT_EQ(root->getShape().get(), static_cast<IShapeMask*>(shape.get()));
    EXPECT_EQ(core().calls, (Log{"setShape", "setSize 40x30"}));
    root->setShape(nullptr);
    EXPECT_EQ(core().calls.back(), "setShape null");
    EXPECT_EQ(root->getSize(), CSize(40, 30));
}

// A width of −5 becomes 0 and is logged once under the CFrameWindow logger.
TEST_F(FrameWindowTest, AShapeWithANegativeSizeSizesTheWindowAsEmpty) {
    LogCapture captured("peru.gui.CFrameWindow");
    root->setShape(createObject<CTestShape>(__FILE__, __LINE__, -5, 30));
    EXPECT_EQ(root->getSize(), CSize(0, 30));
    EXPECT_EQ(captured.lines().size(), 1u);
}

TEST_F(FrameWindowTest, AFactoryOfTheWrongKindIsACastError) {
    P<CFakeWindowSystem> wrong = createObject<CFakeWindowSystem>(__FILE__, __LINE__);
    // The factory slot holds an object that is not a core frame window factory, so construction
    // fails with a cast error.
    wrong->registerFactory(CORE_FRAME_WINDOW_FACTORY, createObject<CLifeProbe>(__FILE__, __LINE__));
    EXPECT_THROW(createObject<CFrameWindow>(__FILE__, __LINE__, 0, String("t"), nullptr, nullptr, wrong), CCastError);
}

// Without a window system of its own a frame window takes the process-wide
// one, which has no factories until the platform's controls register theirs.
TEST_F(FrameWindowTest, WithoutAWindowSystemTheProcessWideOneIsUsed) {
    // Before anything is registered, the process-wide system has no factory to give.
    EXPECT_THROW(createObject<CFrameWindow>(__FILE__, __LINE__, 0, String("t"), nullptr, nullptr, nullptr),
                 CNoSuchObjectError);
    const P<IWindowSystem>& global = getGlobalObject<IWindowSystem>();
    // The same pointer is used for registering and unregistering, so the unregistration finds it
    // and later tests see the global system without this factory.
    P<IBase> registered(static_cast<ICoreFrameWindowFactory*>(factory.get()));
    global->registerFactory(CORE_FRAME_WINDOW_FACTORY, registered);
    P<CFrameWindow> window = createObject<CFrameWindow>(__FILE__, __LINE__, 0, String("t"), nullptr, nullptr, nullptr);
    EXPECT_TRUE(window->hasCoreWindow());
    EXPECT_EQ(window->getWindowSystem().get(), global.get());
    global->unregisterFactory(CORE_FRAME_WINDOW_FACTORY, registered);
}

// With a core window, a null target asks the native side to centre on the screen. Without one,
// neither a null target nor a missing owner moves the window.
TEST_F(FrameWindowTest, CenterOnNullUsesTheScreenOnlyWithANativeWindow) {
    root->centerOn(nullptr);
    EXPECT_EQ(core().calls, Log{"centerOnScreen"});
    P<CFrameWindow> window = unrealizedFrame();
    window->setRect(CRect(3, 4, 5, 6));
    window->centerOn(nullptr);
    window->centerOnOwner();
    EXPECT_EQ(window->getRect(), CRect(3, 4, 5, 6));
}

// Halves are truncated toward zero. In the third case, x is −52 where rounding down would give
// −53, and in the fourth, −10 with a −1.5 offset gives −11, not −12.
TEST_F(FrameWindowTest, CenterOnHalvesTruncatedTowardZero) {
    struct Case {
        CRect other;
        CSize own;
        CPoint expected;
    };
    const std::vector<Case> cases = {
        {CRect(100, 100, 400, 300), CSize(200, 100), CPoint(200, 200)},
        {CRect(0, 0, 401, 301), CSize(200, 100), CPoint(100, 100)},
        {CRect(0, 0, 100, 100), CSize(205, 103), CPoint(-52, -1)},
        {CRect(-10, -10, 0, 0), CSize(3, 3), CPoint(-11, -11)},
    };
    for (const Case& c : cases) {
        P<CFrameWindow> window = unrealizedFrame();
        P<CFrameWindow> other = unrealizedFrame();
        other->setRect(c.other);
        window->setSize(c.own);
        window->centerOn(other);
        EXPECT_EQ(window->getPosition(), c.expected) << show(c.other) << " " << show(c.own);
    }
}

// Centring on a nested control adds the offsets of control, panel and root: x is 1000 + 100 + 10
// plus (60 − 20) / 2 = 20, and y is 2000 + 200 + 20 plus (40 − 10) / 2 = 15. centerOnOwner on the
// 800 × 600 root gives 1000 + 350 and 2000 + 250.
TEST_F(FrameWindowTest, CenterOnAControlAddsItsAncestorsUpToTheFrame) {
    root->setRect(CRect(1000, 2000, 800, 600));
    P<CTestWindow> panel = child("panel", root);
    panel->setRect(CRect(100, 200, 400, 400));
    P<CTestWindow> control = child("control", panel);
    control->setRect(CRect(10, 20, 60, 40));
    P<CFrameWindow> window = unrealizedFrame();
    window->setSize(CSize(20, 10));
    window->centerOn(control);
    EXPECT_EQ(window->getPosition(), CPoint(1000 + 100 + 10 + 20, 2000 + 200 + 20 + 15));

    window->setOwner(root);
    window->setSize(CSize(100, 100));
    window->centerOnOwner();
    EXPECT_EQ(window->getPosition(), CPoint(1350, 2250));
    // The owner link is cleared before the windows go out of scope.
    window->setOwner(nullptr);
}

// The sums of these offsets are past int32; the position is expected to stay at the int limits
// instead of wrapping.
TEST_F(FrameWindowTest, CenterOnExtremeRectanglesStaysInTheIntRange) {
    P<CFrameWindow> window = unrealizedFrame();
    P<CFrameWindow> other = unrealizedFrame();
    other->setRect(CRect(std::numeric_limits<int32_t>::max(), std::numeric_limits<int32_t>::min(),
                         std::numeric_limits<int32_t>::max(), 0));
    window->setSize(CSize(std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
    window->centerOn(other);
    EXPECT_EQ(window->getPosition(), CPoint(std::numeric_limits<int32_t>::max(), std::numeric_limits<int32_t>::min()));
}

// The content asks for 100 × 50 with both dimensions settled.
void settledContent(CFakeCoreWindow& core) {
    // The fake content answers this fixed hint whatever size is asked of it.
    core.contentHint = [] { return CSizeHint(100, 50, true, true); };
}

TEST_F(FrameWindowTest, FitToContentTakesTheContentsHint) {
    settledContent(core());
    int passes = 0;
    // updateAnswer is asked after layout passes. Here it answers false for a first pass and true
    // for only the first two later passes, so the fitting ends after a bounded number of passes.
    core().updateAnswer = [&passes](bool first) { return !first && ++passes < 3; };
    root->setRect(CRect(7, 8, 1, 1));
    root->fitToContent(0, nullptr);
    // The position is kept while the size becomes the content's, and the fitting ends by placing
    // the window where it was.
    EXPECT_EQ(root->getRect(), CRect(7, 8, 100, 50));
    EXPECT_EQ(core().callsStartingWith("computeSizeHint").size(), 3u);
    EXPECT_EQ(core().calls.back(), "placeAt 7,8");
}

// A settled width in the given hint is kept, giving 300 × 50 with the content's height. An
// unsettled one is only a start: it goes to the content as "300x50 --", and the final size is the
// content's 100 × 50.
TEST_F(FrameWindowTest, FitToContentKeepsAFixedSettledWidthAndOnlyStartsFromAnUnsettledOne) {
    settledContent(core());
    const CSizeHint settledWidth(300, 0, true, false);
    root->fitToContent(0, &settledWidth);
    EXPECT_EQ(root->getSize(), CSize(300, 50));

    core().calls.clear();
    const CSizeHint startWidth(300, 0, false, false);
    root->fitToContent(0, &startWidth);
    EXPECT_EQ(root->getSize(), CSize(100, 50));
    EXPECT_EQ(core().callsStartingWith("setSizeHint").front(), "setSizeHint 300x50 --");
}

// An update that always asks for another pass stops after MAX_UPDATE_PASSES + 1 passes with one
// log line, and the content's size is still applied.
TEST_F(FrameWindowTest, FitToContentStopsPassesThatNeverSettleWithOneLogLine) {
    LogCapture captured("peru.gui.CFrameWindow");
    settledContent(core());
    core().updateAnswer = [](bool) { return true; };
    root->fitToContent(0, nullptr);
    EXPECT_EQ(root->getSize(), CSize(100, 50));
    EXPECT_EQ(core().updatePasses, MAX_UPDATE_PASSES + 1);
    EXPECT_EQ(captured.lines().size(), 1u);
}

// The content is as wide as asked, at least 200, and half as high.
void wideContent(CFakeCoreWindow& core, CFrameWindow& window) {
    // The window's current size hint is read on each call, so the content follows the width the
    // fitting asks for: 300 gives 300 × 150, and 100 gives 200 × 100.
    core.contentHint = [&window] {
        const CSizeHint asked = window.getSizeHint();
        const int width = std::max(200, asked.width);
        return CSizeHint(width, width / 2, true, true);
    };
}

// Ratio 2 matches the content's 200 × 100 at once, and a square content with ratio 1 is kept at
// 100 × 100.
TEST_F(FrameWindowTest, FitToContentWithAspectRatioSteersTowardsTheRatio) {
    wideContent(core(), *root);
    root->fitToContentWithAspectRatio(0, 2.0);
    EXPECT_EQ(root->getSize(), CSize(200, 100));

    core().contentHint = [] { return CSizeHint(100, 100, true, true); };
    root->fitToContentWithAspectRatio(0, 1.0);
    EXPECT_EQ(root->getSize(), CSize(100, 100));
}

// Content of 1000 × 10 ignores the asked size and never reaches ratio 1. After one "updateLayout
// 0", the adjustment stops after nine rounds of two "updateLayout 1" calls each, with both
// dimensions of the last hint settled.
TEST_F(FrameWindowTest, FitToContentWithAspectRatioAdjustsAtMostNineTimes) {
    core().contentHint = [] { return CSizeHint(1000, 10, true, true); };
    root->fitToContentWithAspectRatio(0, 1.0);
    EXPECT_EQ(core().callsStartingWith("updateLayout 0").size(), 1u);
    EXPECT_EQ(core().callsStartingWith("updateLayout 1").size(), 2u * 9);
    const CSizeHint last = root->getSizeHint();
    EXPECT_TRUE(last.widthSet && last.heightSet);
}

// A zero height cannot give a width to height ratio, and only one round of two "updateLayout 1"
// calls follows, even for a ratio of 100000.
TEST_F(FrameWindowTest, ContentWithoutHeightCountsAsVeryWide) {
    core().contentHint = [] { return CSizeHint(10, 0, true, true); };
    root->fitToContentWithAspectRatio(0, 100000.0);
    EXPECT_EQ(core().callsStartingWith("updateLayout 1").size(), 2u);
}

// Zero, negative, NaN and infinite ratios each give one log line, and the window keeps the
// content's 300 × 100 after one round.
TEST_F(FrameWindowTest, RatiosThatAreNotPositiveFiniteNumbersKeepTheContentsSize) {
    for (double ratio : {0.0, -1.0, std::nan(""), std::numeric_limits<double>::infinity(),
                         -std::numeric_limits<double>::infinity()}) {
        SCOPED_TRACE(ratio);
        LogCapture captured("peru.gui.CFrameWindow");
        core().calls.clear();
        core().contentHint = [] { return CSizeHint(300, 100, true, true); };
        root->fitToContentWithAspectRatio(0, ratio);
        EXPECT_EQ(root->getSize(), CSize(300, 100));
        EXPECT_EQ(core().callsStartingWith("updateLayout 1").size(), 2u);
        EXPECT_EQ(captured.lines().size(), 1u);
    }
}

// These ratios are so far from the content's shape that the sizes they call for are past the int
// range. The result stays non-negative, and each case logs once.
TEST_F(FrameWindowTest, SizesBeyondTheIntRangeAreClampedWithOneLogLine) {
    struct Case {
        double ratio;
        CSizeHint content;
    };
    for (const Case& c : std::vector<Case>{{1e300, CSizeHint(1, 1000)},
                                           {std::numeric_limits<double>::max(), CSizeHint(2000000000, 1)},
                                           {1e-9, CSizeHint(10, 2000000000)}}) {
        SCOPED_TRACE(c.ratio);
        LogCapture captured("peru.gui.CFrameWindow");
        core().contentHint = [&c] { return c.content; };
        root->fitToContentWithAspectRatio(0, c.ratio);
        const CSize size = root->getSize();
        EXPECT_GE(size.width, 0);
        EXPECT_GE(size.height, 0);
        EXPECT_EQ(captured.lines().size(), 1u);
    }
}

// The first pass that does not settle ends the fitting: one log line, not
// one per pass.
TEST_F(FrameWindowTest, FitToContentWithAspectRatioStopsPassesThatNeverSettle) {
    // The ratio is never reached once passes stop. One "updateLayout 1" plus MAX_UPDATE_PASSES
    // repeats are seen, and the size stays the content's 1000 × 10.
    LogCapture captured("peru.gui.CFrameWindow");
    core().contentHint = [] { return CSizeHint(1000, 10, true, true); };
    core().updateAnswer = [](bool) { return true; };
    root->fitToContentWithAspectRatio(0, 1.0);
    EXPECT_EQ(root->getSize(), CSize(1000, 10));
    EXPECT_EQ(core().callsStartingWith("updateLayout 1").size(), 1u + MAX_UPDATE_PASSES);
    EXPECT_EQ(captured.lines().size(), 1u);
}

TEST_F(FrameWindowTest, DestroyingAFrameWindowReleasesWhatItHolds) {
    // Each flag is set when its object is destroyed. Once the scope ends, the test holds no
    // references, so the flags show that the window released the action, the owner, the owned
    // frame listener and the owned destruct listeners.
    bool actionGone = false, ownerGone = false, listenerGone = false, windowGone = false;
    {
        P<CTestAction> action = createObject<CTestAction>(__FILE__, __LINE__, &actionGone);
        P<CFrameWindow> owner = frame();
        owner->addOwnedDestructListener(createObject<CRecordingListener>(__FILE__, __LINE__, "owner", log, &ownerGone));
        P<CFrameWindow> window = createObject<CFrameWindow>(__FILE__, __LINE__, 0, String("t"), action, nullptr, windowSystem);
        window->setOwner(owner);
        P<CRecordingListener> listener = createObject<CRecordingListener>(__FILE__, __LINE__, "l", log, &listenerGone);
        window->addOwnedFrameWindowListener(listener);
        window->addOwnedDestructListener(createObject<CRecordingListener>(__FILE__, __LINE__, "window", log, &windowGone));
    }
    EXPECT_TRUE(actionGone);
    EXPECT_TRUE(ownerGone);
    EXPECT_TRUE(listenerGone);
    EXPECT_TRUE(windowGone);
}

}  // namespace
}  // namespace peru::gui
