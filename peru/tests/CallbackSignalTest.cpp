// CCallbackSignal: call order, disconnection, and owners held with or
// without a reference.

#include <gtest/gtest.h>

#include <vector>

#include "peru/CCallbackSignal.h"
#include "peru/CObject.h"
#include "peru/createObject.h"

namespace peru::test {
namespace {

// Counts how often the owner's method ran.
class COwner : public CObject {
public:
    void callback() { ++calls; }
    int calls = 0;
};

TEST(CallbackSignal, CallsConnectionsInConnectionOrderUntilDisconnected) {
    CCallbackSignal signal;
    std::vector<int> order;
    // A connection with no owner; the returned id is what disconnect takes.
    const int first = signal.connect(nullptr, false, [&order] { order.push_back(1); });
    signal.connect(nullptr, false, [&order] { order.push_back(2); });
    signal();
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
    EXPECT_TRUE(signal.disconnect(first));
    // A second disconnect of the same id reports false.
    EXPECT_FALSE(signal.disconnect(first));
    signal.emit();
    EXPECT_EQ(order, (std::vector<int>{1, 2, 2}));
}

TEST(CallbackSignal, OwningConnectionsKeepTheirOwnerUntilDisconnected) {
    P<COwner> owner = createObject<COwner>(__FILE__, __LINE__);
    {
        CCallbackSignal signal;
        // Only the connection flagged true takes a reference, so the count goes from 1 to 2, not
        // 3.
        signal.connect(owner.get(), &COwner::callback, true);
        signal.connect(owner.get(), &COwner::callback);
        EXPECT_EQ(owner->getRefCount(), 2);
        signal();
        EXPECT_EQ(owner->calls, 2);
        // Removes both of this owner's connections and drops the reference held by the first.
        EXPECT_EQ(signal.disconnectOwner(owner.get()), 2);
        EXPECT_EQ(owner->getRefCount(), 1);
        signal.connect(owner.get(), &COwner::callback, true);
    }
    EXPECT_EQ(owner->getRefCount(), 1) << "the signal released it when destroyed";
}

TEST(CallbackSignal, ACallbackMayDisconnectItselfWhileCalled) {
    CCallbackSignal signal;
    int calls = 0;
    int id = 0;
    // id is captured by reference, so the lambda sees the value assigned once connect returns.
    id = signal.connect(nullptr, false, [&] {
        ++calls;
        signal.disconnect(id);
    });
    signal();
    signal();
    // The second emit finds no connection left to call.
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(signal.isEmpty());
}

} // namespace
} // namespace peru::test
