// The window system's factory registry, its type names, its workers and the
// process-wide window system that has no factories yet.

#include <gtest/gtest.h>

#include <set>
#include <thread>

#include "peru/CNoSuchObjectError.h"
#include "windowTestSupport.h"

namespace peru::gui {
namespace {

using test::CFakeWindowSystem;
using test::CLifeProbe;

// A new probe each call, so no two registrations share a factory.
P<IBase> factory() { return createObject<CLifeProbe>(__FILE__, __LINE__); }

// Drains the enumeration, so each enumeration can be read only once.
std::vector<IBase*> all(IEnum* factories) {
    std::vector<IBase*> result;
    while (factories->hasMoreElements()) result.push_back(factories->next().get());
    return result;
}

class WindowSystemBaseTest : public ::testing::Test {
protected:
    P<CFakeWindowSystem> system = createObject<CFakeWindowSystem>(__FILE__, __LINE__);
    const String type = String("peru.gui.CoreButtonFactory");
};

TEST_F(WindowSystemBaseTest, TheFirstRegisteredFactoryAnswersUntilItIsUnregistered) {
    P<IBase> first = factory(), second = factory();
    system->registerFactory(type, first);
    system->registerFactory(type, second);
    // getFactory answers the earliest registration, and getFactories lists all of them in
    // registration order.
    EXPECT_EQ(system->getFactory(type).get(), first.get());
    EXPECT_EQ(all(system->getFactories(type)), (std::vector<IBase*>{first.get(), second.get()}));

    // Unregistering reports true once, the next factory takes over, and a second removal of the
    // same factory reports false.
    EXPECT_TRUE(system->unregisterFactory(type, first));
    EXPECT_EQ(system->getFactory(type).get(), second.get());
    EXPECT_EQ(system->findFactory(type).get(), second.get());
    EXPECT_FALSE(system->unregisterFactory(type, first));
}

TEST_F(WindowSystemBaseTest, AnUnknownTypeGivesNullAnEmptyListOrTheError) {
    EXPECT_FALSE(system->findFactory(type));
    EXPECT_FALSE(system->getFactories(type)->hasMoreElements());
    EXPECT_FALSE(system->unregisterFactory(type, factory()));
    try {
        system->getFactory(type);
        FAIL() << "no error";
    } catch (const CNoSuchObjectError& error) {
        // The error message names the type that was asked for.
        EXPECT_EQ(test::utf8(error.getMessage()),
                  "No core window factory of type peru.gui.CoreButtonFactory was found.");
    }
}

TEST_F(WindowSystemBaseTest, TheListOfFactoriesIsACopy) {
    P<IBase> first = factory();
    system->registerFactory(type, first);
    P<IEnum> listed = system->getFactories(type);
    system->unregisterFactory(type, first);
    // The enumeration was made before the unregister and still yields the factory, so it holds its
    // own list.
    EXPECT_EQ(all(listed), std::vector<IBase*>{first.get()});
}

TEST_F(WindowSystemBaseTest, TheRegistryKeepsItsFactoriesAlive) {
    bool destroyed = false;
    system->registerFactory(type, createObject<CLifeProbe>(__FILE__, __LINE__, &destroyed));
    EXPECT_FALSE(destroyed);
    // Releasing the system destroys the probe it held, which no one else referenced.
    system = nullptr;
    EXPECT_TRUE(destroyed);
}

TEST_F(WindowSystemBaseTest, RegistrationsFromSeveralThreadsAreAllKept) {
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([this] {
            // Four threads each register 200 factories of one type with no locking in the test, so
            // all 4 × 200 = 800 must appear in the list.
            for (int i = 0; i < 200; ++i) system->registerFactory(type, factory());
        });
    }
    for (std::thread& thread : threads) thread.join();
    EXPECT_EQ(all(system->getFactories(type)).size(), 800u);
}

TEST_F(WindowSystemBaseTest, RunsItsWorkers) {
    class CCountingWorker : public CObject, public IWorker {
    public:
        void doWork() override { ++runs; }
        int getInterval() override { return 40; }
        void addManager(IWorkerManager*) override {}
        void removeManager(IWorkerManager*) override {}
        int runs = 0;
    };
    P<CCountingWorker> worker = createObject<CCountingWorker>(__FILE__, __LINE__);
    // Calls through IWindowSystem, the interface the worker methods belong to.
    IWindowSystem* windowSystem = system;
    windowSystem->addWorker(worker.get());
    // One doWork runs each added worker once. With the single worker, the system's interval is the
    // worker's 40.
    windowSystem->doWork();
    EXPECT_EQ(worker->runs, 1);
    EXPECT_EQ(windowSystem->getInterval(), 40);
    windowSystem->removeWorker(worker.get());
    // A removed worker is not run again.
    windowSystem->doWork();
    EXPECT_EQ(worker->runs, 1);
}

TEST(WindowSystemTypesTest, TheThirtyFactoryTypeNames) {
    const std::vector<std::pair<const String*, const char*>> types = {
        {&CORE_FRAME_WINDOW_FACTORY, "peru.gui.CoreFrameWindowFactory"},
        {&CORE_MODAL_FRAME_WINDOW_FACTORY, "peru.gui.CoreModalFrameWindowFactory"},
        {&CORE_BUTTON_FACTORY, "peru.gui.CoreButtonFactory"},
        {&CORE_IMAGE_BUTTON_FACTORY, "peru.gui.CoreImageButtonFactory"},
        {&CORE_TEXT_FIELD_FACTORY, "peru.gui.CoreTextFieldFactory"},
        {&CORE_TEXT_AREA_FACTORY, "peru.gui.CoreTextAreaFactory"},
        {&CORE_EDIT_FIELD_FACTORY, "peru.gui.CoreEditFieldFactory"},
        {&CORE_EDIT_AREA_FACTORY, "peru.gui.CoreEditAreaFactory"},
        {&CORE_CANVAS_WINDOW_FACTORY, "peru.gui.CoreCanvasWindowFactory"},
        {&CORE_IMAGE_DISPLAY_FACTORY, "peru.gui.CoreImageDisplayFactory"},
        {&CORE_TABLE_VIEW_FACTORY, "peru.gui.CoreTableViewFactory"},
        {&CORE_CHECK_TABLE_VIEW_FACTORY, "peru.gui.CoreCheckTableViewFactory"},
        {&CORE_CHECK_BOX_FACTORY, "peru.gui.CoreCheckBoxFactory"},
        {&CORE_SCROLL_PANEL_FACTORY, "peru.gui.CoreScrollPanelFactory"},
        {&CORE_SCROLL_CONTENT_PANEL_FACTORY, "peru.gui.CoreScrollContentPanelFactory"},
        {&CORE_SCROLL_TOP_PANEL_FACTORY, "peru.gui.CoreScrollTopPanelFactory"},
        {&CORE_DROP_LIST_FACTORY, "peru.gui.CoreDropListFactory"},
        {&CORE_PROGRESS_BAR_FACTORY, "peru.gui.CoreProgressBarFactory"},
        {&CORE_SLIDER_BAR_FACTORY, "peru.gui.CoreSliderBarFactory"},
        {&FILE_DIALOG_FACTORY, "peru.gui.FileDialogFactory"},
        {&FOLDER_DIALOG_FACTORY, "peru.gui.FolderDialogFactory"},
        {&MESSAGE_BOX_FACTORY, "peru.gui.MessageBoxFactory"},
        {&CORE_DATE_TIME_PICKER_FACTORY, "peru.gui.CoreDateTimePickerFactory"},
        {&CORE_SELECT_FIELD_FACTORY, "peru.gui.CoreSelectFieldFactory"},
        {&CORE_TAB_VIEW_FACTORY, "peru.gui.CoreTabViewFactory"},
        {&CORE_MENU_ITEM_FACTORY, "peru.gui.CoreMenuItemFactory"},
        {&CORE_MENU_SEPARATOR_FACTORY, "peru.gui.CoreMenuSeparatorFactory"},
        {&CORE_SUB_MENU_FACTORY, "peru.gui.CoreSubMenuFactory"},
        {&CORE_POPUP_MENU_FACTORY, "peru.gui.CorePopupMenuFactory"},
        {&CORE_WINDOW_MENU_FACTORY, "peru.gui.CoreWindowMenuFactory"},
    };
    std::set<std::string> distinct;
    for (const auto& [constant, text] : types) {
        EXPECT_EQ(test::utf8(*constant), text);
        distinct.insert(test::utf8(*constant));
    }
    // Thirty distinct strings means no two constants share a type name.
    EXPECT_EQ(distinct.size(), 30u);
}

TEST(WindowSystemTypesTest, TheProcessWideWindowSystemHasNoFactoriesYet) {
    // The process-wide window system exists before any factory is registered. Its cursor position
    // is the origin and a frame factory lookup fails.
    const P<IWindowSystem>& system = getGlobalObject<IWindowSystem>();
    ASSERT_TRUE(system);
    EXPECT_EQ(system->getCursorPosition(), CPoint());
    EXPECT_FALSE(system->findFactory(CORE_FRAME_WINDOW_FACTORY));
    EXPECT_THROW(system->getFactory(CORE_FRAME_WINDOW_FACTORY), CNoSuchObjectError);
}

}  // namespace
}  // namespace peru::gui
