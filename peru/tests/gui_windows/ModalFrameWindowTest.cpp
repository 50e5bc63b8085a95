// Modal frame windows: the close result, the modal run through the core
// modal frame window and the visibility around it.

#include <gtest/gtest.h>

#include "peru/CCastError.h"
#include "peru/gui/CModalFrameWindow.h"
#include "windowTestSupport.h"

namespace peru::gui {
namespace {

using namespace test;

// Each test builds its windows on the fixture's fake window system, so `factory->last` and
// `fakeCoreOf` refer to cores made for this test's window.
class ModalFrameWindowTest : public WindowFixture {
protected:
    P<CModalFrameWindow> modal() {
        // Passes style 1, which the fake core reads back, and the title "menu"; the two null
        // arguments and the fixture's window system are the same in every test here.
        return createObject<CModalFrameWindow>(__FILE__, __LINE__, 1, String("menu"), nullptr, nullptr,
                                               windowSystem);
    }
};

TEST_F(ModalFrameWindowTest, ANewModalWindowHasItsNativeWindowAndCloseResult0) {
    P<CModalFrameWindow> window = modal();
    EXPECT_EQ(window->getCloseResult(), 0);
    // Kind "modal" shows the native window was made at construction by the modal frame window
    // factory.
    EXPECT_EQ(factory->last->kind, "modal");
    EXPECT_EQ(factory->last->read.style, 1);
    EXPECT_FALSE(window->isVisible());
}

TEST_F(ModalFrameWindowTest, TheCloseResultIsKeptAndPassedOn) {
    P<CModalFrameWindow> window = modal();
    // While unrealized, the close result is only stored on the window: 7 is read back, but no core
    // receives it.
    window->unrealize();
    window->setCloseResult(7);
    EXPECT_EQ(window->getCloseResult(), 7);
    window->realize();
    window->setCloseResult(8);
    EXPECT_EQ(window->getCloseResult(), 8);
    // The core made by realize logs only the later call. Realizing does not pass the stored 7 on;
    // only a result set while realized reaches the core.
    EXPECT_EQ(fakeCoreOf(window)->calls, Log{"setCloseResult 8"});
}

TEST_F(ModalFrameWindowTest, ShowModalRunsTheLoopVisibleAndHidesAHiddenWindowAgain) {
    P<CModalFrameWindow> window = modal();
    CFakeCoreWindow& core = *fakeCoreOf(window);
    // The fake core's run answers 3, and showModal hands that back as its result.
    core.modalResult = 3;
    EXPECT_EQ(window->showModal(), 3);
    EXPECT_FALSE(window->isVisible());
    // A hidden window is shown before the modal run, so runModal sees it visible. Afterwards it is
    // hidden again, so its visibility ends as it began.
    EXPECT_EQ(core.calls, (Log{"setVisible 1", "runModal visible 1", "setVisible 0"}));

    core.calls.clear();
    // When the window is already visible, showModal still sets visibility 1 but does not hide it
    // afterwards.
    window->setVisible(true);
    EXPECT_EQ(window->showModal(), 3);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(core.calls, (Log{"setVisible 1", "runModal visible 1"}));

    window->endModal(5);
    EXPECT_EQ(core.calls.back(), "endModal 5");
}

TEST_F(ModalFrameWindowTest, WithoutNativeWindowShowModalAnswers0AndRestoresTheVisibility) {
    P<CModalFrameWindow> window = modal();
    // With no native window there is no loop. The earlier endModal(4) is not kept, showModal
    // answers 0, and it only toggles the visibility, which the listener hears as on and then off.
    window->unrealize();
    P<CRecordingListener> listener = createObject<CRecordingListener>(__FILE__, __LINE__, "l", log);
    window->addVisibilityListener(listener);
    window->endModal(4);
    EXPECT_EQ(window->showModal(), 0);
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(log, (Log{"l visibility on", "l visibility off"}));

    // A window that is already visible stays visible, and the listener hears nothing because its
    // visibility never changes.
    window->setVisible(true);
    log.clear();
    EXPECT_EQ(window->showModal(), 0);
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(log.empty());
}

TEST_F(ModalFrameWindowTest, ReleasingReadsNothingBackFromTheNativeWindow) {
    P<CModalFrameWindow> window = modal();
    window->setRect(CRect(1, 2, 3, 4));
    CFakeCoreWindow& core = *fakeCoreOf(window);
    // The core's rectangle and maximized flag are made to differ from the window's, so the checks
    // show unrealize copies neither back.
    core.rect = CRect(50, 60, 70, 80);
    core.maximized = true;
    window->unrealize();
    EXPECT_EQ(window->getRect(), CRect(1, 2, 3, 4));
    EXPECT_FALSE(window->isMaximized());
}

TEST_F(ModalFrameWindowTest, ModalWindowsAlwaysMakeANewNativeWindow) {
    P<CModalFrameWindow> window = modal();
    // Even after a handle is given, the window's core is still of kind "modal", made by the
    // factory.
    window->setNativeWindowHandle(42);
    EXPECT_EQ(fakeCoreOf(window)->kind, "modal");
}

TEST_F(ModalFrameWindowTest, AFactoryOfTheWrongKindIsACastError) {
    P<CFakeWindowSystem> wrong = createObject<CFakeWindowSystem>(__FILE__, __LINE__);
    // The modal factory type is filled with a CLifeProbe, which is no factory, so constructing the
    // window must throw CCastError.
    wrong->registerFactory(CORE_MODAL_FRAME_WINDOW_FACTORY, createObject<CLifeProbe>(__FILE__, __LINE__));
    EXPECT_THROW(createObject<CModalFrameWindow>(__FILE__, __LINE__, 0, String("t"), nullptr, nullptr, wrong),
                 CCastError);
}

}  // namespace
}  // namespace peru::gui
