/*
 * GUI tests of the application base, each starting with REQUIRE_DISPLAY and using the running
 * wxTheApp. They cover actions posted to the main thread from a worker and the run-on-main-thread
 * event with its cloning. They also cover CwxLog's output line by line to the debugger sink, and
 * the bars CwxRenderer paints for splitter sashes.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/image.h>
#include <wx/settings.h>

#include "peru/createObject.h"
#include "peru/stringConv.h"
#include "peru/win32/debugOutput.h"
#include "win32/wx/test/guiTestEnvironment.h"
#include "wxutil/CAppBase.h"
#include "wxutil/CAppTraits.h"
#include "wxutil/CRunOnMainThreadEvent.h"
#include "wxutil/CwxLog.h"
#include "wxutil/CwxRenderer.h"

namespace wxutil {
namespace {

// Records how often it ran, on which thread and with which source object.
class CRecordingAction : public CMainThreadAction {
public:
    void execute(wxObject* source) override {
        ++runs;
        thread = std::this_thread::get_id();
        lastSource = source;
    }
    std::atomic<int> runs = 0;
    std::thread::id thread;
    wxObject* lastSource = nullptr;
};

TEST(GuiAppBase, AnActionQueuedFromAWorkerRunsOnceOnTheGuiThread) {
    REQUIRE_DISPLAY();
    auto* app = dynamic_cast<CAppBase*>(wxTheApp);
    ASSERT_TRUE(app);
    // The running app holds exactly one connection before the test adds anything.
    EXPECT_EQ(app->getConnections().size(), 1u);
    peru::P<CRecordingAction> action = peru::createObject<CRecordingAction>(__FILE__, __LINE__);
    // The worker posts its own copy of the pointer and releases it right after.
    std::thread worker([queued = action]() mutable {
        postToMainThread(queued);
        queued = nullptr;
    });
    worker.join();
    EXPECT_TRUE(win32::wx::test::pumpUntil([&] { return action->runs > 0; }));
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(100);
    // Pumping on for another 100 ms lets a second, wrong run show up before the count is checked.
    win32::wx::test::pumpUntil([&] { return std::chrono::steady_clock::now() > until; });
    EXPECT_EQ(action->runs, 1);
    // The action must run on this test's thread, where the events are pumped.
    EXPECT_EQ(action->thread, std::this_thread::get_id());
    // A posted action receives no source object.
    EXPECT_EQ(action->lastSource, nullptr);
}

TEST(GuiAppBase, EventsWithoutActionDoNothingAndClonesShareTheAction) {
    REQUIRE_DISPLAY();
    CRunOnMainThreadEvent empty;
    // Running an event without an action must do nothing.
    empty.run();
    EXPECT_EQ(empty.GetEventType(), wxEVT_RUN_ON_MAIN_THREAD);
    EXPECT_EQ(empty.GetId(), 0);

    peru::P<CRecordingAction> action = peru::createObject<CRecordingAction>(__FILE__, __LINE__);
    CRunOnMainThreadEvent event(action);
    event.SetEventObject(wxTheApp);
    event.SetId(42);
    // The clone shares the action but neither the event object nor the id, which is why null and 0
    // are expected.
    std::unique_ptr<wxEvent> copy(event.Clone());
    auto* typed = dynamic_cast<CRunOnMainThreadEvent*>(copy.get());
    ASSERT_TRUE(typed);
    EXPECT_EQ(typed->getAction(), action);
    EXPECT_EQ(typed->GetEventObject(), nullptr);
    EXPECT_EQ(typed->GetId(), 0);
    typed->run();
    EXPECT_EQ(action->runs, 1);
    event.run();
    // The original event hands its event object to the action as the source.
    EXPECT_EQ(action->lastSource, wxTheApp);
}

TEST(GuiAppBase, TheEventClassIsRegisteredUnderItsFullName) {
    REQUIRE_DISPLAY();
    // Registered under the name with its namespace; CreateObject then gives a default event with
    // no action.
    const wxClassInfo* info = wxClassInfo::FindClass("wxutil::CRunOnMainThreadEvent");
    ASSERT_TRUE(info);
    EXPECT_TRUE(info->IsKindOf(wxCLASSINFO(wxThreadEvent)));
    std::unique_ptr<wxObject> made(info->CreateObject());
    auto* event = dynamic_cast<CRunOnMainThreadEvent*>(made.get());
    ASSERT_TRUE(event);
    EXPECT_EQ(event->GetEventType(), wxEVT_RUN_ON_MAIN_THREAD);
    EXPECT_FALSE(event->getAction());
}

// The using-declarations make the protected log methods callable from the test.
class CExposedLog : public CwxLog {
public:
    using CwxLog::DoLogText;
    using CwxLog::DoLogTextAtLevel;
};

TEST(GuiAppBase, TheTraitsLogToTheDebuggerOutputLineByLine) {
    REQUIRE_DISPLAY();
    auto* traits = dynamic_cast<CAppTraits*>(wxTheApp->GetTraits());
    ASSERT_TRUE(traits);
    std::vector<std::string> output;
    // Debugger output is captured into the vector, and the previous sink is restored before the
    // checks.
    const peru::win32::DebugOutputSink previous = peru::win32::setDebugOutputSink(
        [&output](const peru::String& text) { output.push_back(std::string(static_cast<const char*>(peru::toUTF8String(text).getData()))); });
    std::unique_ptr<wxLog> log(traits->CreateLogTarget());
    ASSERT_TRUE(dynamic_cast<CwxLog*>(log.get()));
    // The traits' log target is made active only for one message and the old target is put back.
    wxLog* active = wxLog::SetActiveTarget(log.get());
    wxLogMessage("abc");
    wxLog::SetActiveTarget(active);
    CExposedLog exposed;
    exposed.DoLogTextAtLevel(wxLOG_Error, "abc");
    exposed.DoLogText("abc");
    peru::win32::setDebugOutputSink(previous);
    // Each of the three paths must write "abc" with a trailing newline as its own entry.
    EXPECT_EQ(output, (std::vector<std::string>{"abc\n", "abc\n", "abc\n"}));
}

// Pixels of the bitmap that have the colour.
wxRect paintedArea(const wxBitmap& bitmap, const wxColour& colour) {
    const wxImage image = bitmap.ConvertToImage();
    // Starts as an inverted box; right stays -1 when no pixel matches, giving an empty wxRect.
    int left = image.GetWidth(), top = image.GetHeight(), right = -1, bottom = -1;
    for (int y = 0; y < image.GetHeight(); ++y) {
        for (int x = 0; x < image.GetWidth(); ++x) {
            if (image.GetRed(x, y) != colour.Red() || image.GetGreen(x, y) != colour.Green() ||
                image.GetBlue(x, y) != colour.Blue())
                continue;
            left = std::min(left, x);
            top = std::min(top, y);
            right = std::max(right, x);
            bottom = std::max(bottom, y);
        }
    }
    if (right < 0) return wxRect();
    // Bounds are inclusive, so pixels at x 120 to 124 give width 5.
    return wxRect(left, top, right - left + 1, bottom - top + 1);
}

TEST(GuiAppBase, SplitterSashesAreFlatBars) {
    REQUIRE_DISPLAY();
    const wxColour face = wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE);
    // The background always differs from the face colour, so only sash pixels can match.
    const wxColour background = face == *wxRED ? *wxBLUE : *wxRED;
    CwxRenderer renderer;
    // Expected bars are 5 px thick at the position and span the full other dimension: x 120 for
    // vertical, y 80 for horizontal.
    const struct {
        wxOrientation orientation;
        wxSize size;
        int position;
        wxRect painted;
    } cases[] = {
        {wxVERTICAL, wxSize(400, 300), 120, wxRect(120, 0, 5, 300)},
        {wxHORIZONTAL, wxSize(400, 300), 80, wxRect(0, 80, 400, 5)},
    };
    for (const auto& c : cases) {
        wxBitmap bitmap(c.size.GetWidth(), c.size.GetHeight(), 24);
        {
            wxMemoryDC dc(bitmap);
            dc.SetBackground(wxBrush(background));
            dc.Clear();
            // No window is passed; wxCONTROL_CURRENT is the hover state.
            renderer.DrawSplitterSash(nullptr, dc, c.size, c.position, c.orientation, wxCONTROL_CURRENT);
        }
        // The bounding box of face-coloured pixels must equal the expected bar.
        EXPECT_EQ(paintedArea(bitmap, face), c.painted);
    }
}

} // namespace
} // namespace wxutil
