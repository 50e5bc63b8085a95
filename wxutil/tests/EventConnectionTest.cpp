/*
 * Tests how CWXEventConnection routes one event type and id range through a TEventHandlerAdapter
 * to a member function. It stops on disconnect or on the last release and copes with its source
 * being destroyed first. TEventConnectorMixin keeps the connections it makes and ends them when
 * its owner is destroyed. Events are sent synchronously with ProcessEvent, so counts are checked
 * right after.
 */
#include <gtest/gtest.h>

#include <memory>

#include <wx/event.h>

#include "wxutil/CWXEventConnection.h"
#include "wxutil/TEventConnectorMixin.h"
#include "wxutil/TEventHandlerAdapter.h"

namespace wxutil {
namespace {

// A handler whose own events reach its member functions through
// connections; it counts the calls and its destruction.
class CCountingHandler : public wxEvtHandler, public TEventConnectorMixin<CCountingHandler> {
public:
    // The counter is optional; when given, it lets a test see that the destructor ran.
    explicit CCountingHandler(int* destroyed = nullptr) : m_destroyed(destroyed) {}
    ~CCountingHandler() override {
        if (m_destroyed) ++*m_destroyed;
    }
    void onCommand(wxCommandEvent& event) {
        ++commands;
        lastId = event.GetId();
    }
    int commands = 0;
    int lastId = 0;

private:
    // Not owned; the test's local counter must outlive the handler.
    int* m_destroyed;
};

using Adapter = TEventHandlerAdapter<CCountingHandler, void (CCountingHandler::*)(wxCommandEvent&), wxCommandEvent>;

void send(wxEvtHandler& handler, int id) {
    wxCommandEvent event(wxEVT_BUTTON, id);
    handler.ProcessEvent(event);
}

TEST(EventConnection, DeliversEventsOfItsIdRangeUntilDisconnected) {
    CCountingHandler handler;
    auto connection = peru::createObject<CWXEventConnection>(
        __FILE__, __LINE__, &handler, new Adapter(&handler, &CCountingHandler::onCommand), wxEVT_BUTTON, 10, 12);
    send(handler, 9);
    send(handler, 11);
    send(handler, 13);
    EXPECT_EQ(handler.commands, 1);
    EXPECT_EQ(handler.lastId, 11);
    EXPECT_TRUE(connection->isConnected());
    connection->disconnect();
    // A second disconnect must be harmless and change nothing.
    connection->disconnect();
    EXPECT_FALSE(connection->isConnected());
    send(handler, 11);
    EXPECT_EQ(handler.commands, 1);
}

TEST(EventConnection, TheLastReleaseDisconnects) {
    CCountingHandler handler;
    {
        auto connection = peru::createObject<CWXEventConnection>(
            __FILE__, __LINE__, &handler, new Adapter(&handler, &CCountingHandler::onCommand), wxEVT_BUTTON,
            wxID_ANY, wxID_ANY);
        send(handler, 1);
    }
    send(handler, 1);
    EXPECT_EQ(handler.commands, 1);
}

// Destroyed first, the source takes the toolkit's entry with it; the
// connection then neither calls into it nor leaks its adapter (the
// sanitizers watch both).
TEST(EventConnection, ASourceDestroyedFirstIsLeftAlone) {
    int destroyed = 0;
    // On the heap so it can be deleted while the connection still exists.
    auto* handler = new CCountingHandler(&destroyed);
    auto connection = peru::createObject<CWXEventConnection>(
        __FILE__, __LINE__, handler, new Adapter(handler, &CCountingHandler::onCommand), wxEVT_BUTTON, wxID_ANY,
        wxID_ANY);
    delete handler;
    EXPECT_EQ(destroyed, 1);
    EXPECT_FALSE(connection->isConnected());
    connection->disconnect();
    // Releasing the connection after its source is gone must not touch the source.
    connection = nullptr;
}

TEST(EventConnection, TheMixinConnectsItsOwnerAndEndsWithIt) {
    int destroyed = 0;
    auto* handler = new CCountingHandler(&destroyed);
    handler->connect(handler, &CCountingHandler::onCommand, wxEVT_BUTTON, 5, 5);
    // Without ids this connection takes menu events of any id; the button connection takes only id
    // 5.
    handler->connect(handler, &CCountingHandler::onCommand, wxEVT_MENU);
    send(*handler, 5);
    send(*handler, 6);
    wxCommandEvent menu(wxEVT_MENU, 6);
    handler->ProcessEvent(menu);
    // Button 5 and menu 6 are counted; button 6 falls outside the first range, so the total is 2.
    EXPECT_EQ(handler->commands, 2);
    ASSERT_EQ(handler->getConnections().size(), 2u);
    // A kept reference outlives the owner, so its state can be checked after the delete.
    peru::P<IEventConnection> kept = handler->getConnections().front();
    delete handler;
    EXPECT_FALSE(kept->isConnected());
}

} // namespace
} // namespace wxutil
