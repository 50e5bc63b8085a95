// CObservableValueList: which operations notify, in which order, the
// references held to listeners, and listeners that change the listener list
// or drop the list while they are called.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "ContainerTestObjects.h"
#include "peru/CArray.h"
#include "peru/CObservableValueList.h"
#include "peru/CValueList.h"
#include "peru/IValueListListener.h"
#include "peru/String.h"
#include "peru/cast.h"
#include "peru/createObject.h"

namespace peru::test {
namespace {

using Log = std::vector<std::string>;

// Writes "<id> <event> <name>" for every call and checks the list argument;
// an optional action runs after the entry is written.
class CRecordingListener : public CObject, public IValueListListener {
public:
    // Takes an id that prefixes each log entry, a log that the caller owns and that must outlive
    // the listener, and an optional counter that the destructor raises so tests can see when the
    // listener is destroyed.
    CRecordingListener(std::string id, Log* log, int* destroyed = nullptr)
        : m_id(std::move(id)), m_log(log), m_destroyed(destroyed) {}
    ~CRecordingListener() override {
        if (m_destroyed) ++*m_destroyed;
    }

    // Each callback passes the name exactly as the caller gave it, so on a case-insensitive list
    // setValue("WIDTH", ...) logs "changed WIDTH" even though the stored entry is "Width".
    void onValueChanged(IObservableValueList* list, const String& name) override {
        record(list, "changed " + utf8(name));
    }
    void onValueAdded(IObservableValueList* list, const String& name) override {
        record(list, "added " + utf8(name));
    }
    void onValueRemoved(IObservableValueList* list, const String& name) override {
        record(list, "removed " + utf8(name));
    }
    void onValuesCleared(IObservableValueList* list) override { record(list, "cleared"); }

    // When set, every callback checks that the list argument is this pointer; while it stays null,
    // no check is made.
    IObservableValueList* expectedList = nullptr;
    // Runs after the log entry is written and receives the notifying list; tests use it to change
    // the listener list, or to drop the list, in the middle of a notification.
    std::function<void(IObservableValueList*)> action;

private:
    // Writes the entry before running the action, so the call is in the log even when the action
    // removes listeners or releases the list that is calling.
    void record(IObservableValueList* list, const std::string& event) {
        if (expectedList) {
            EXPECT_EQ(list, expectedList);
        }
        m_log->push_back(m_id + " " + event);
        if (action) action(list);
    }

    std::string m_id;
    Log* m_log;
    // Null when the caller does not count destructions; the destructor tests for it before
    // incrementing.
    int* m_destroyed;
};

// Passes __FILE__ and __LINE__ of this helper to createObject, so every listener made through it
// is recorded with the same source position.
P<CRecordingListener> listener(const std::string& id, Log* log, int* destroyed = nullptr) {
    return createObject<CRecordingListener>(__FILE__, __LINE__, id, log, destroyed);
}

// The fixture passes false so that names match regardless of case; the helper's default makes a
// case-sensitive list.
P<CObservableValueList> newList(bool caseSensitive = true) {
    return createObject<CObservableValueList>(__FILE__, __LINE__, caseSensitive);
}

// first is registered with addListener and second with addFrailListener; second is registered
// later, so it is notified first.
class ObservableValueListTest : public ::testing::Test {
protected:
    void SetUp() override {
        list = newList(false);
        first = listener("first", &log);
        second = listener("second", &log);
        // Both listeners check that callbacks carry this list, which catches a notification coming
        // from a different list object.
        first->expectedList = list.get();
        second->expectedList = list.get();
        list->addListener(first);
        list->addFrailListener(second);
    }
    // The list holds no reference to a frail listener, as the references test shows, and members
    // are destroyed in reverse order, so second goes before list does; it is taken off the list
    // while it still exists.
    void TearDown() override { list->removeListener(second); }

    Log log;
    P<CObservableValueList> list;
    P<CRecordingListener> first;
    P<CRecordingListener> second;
};

// setValue answers true when the name is new and false when an existing entry is replaced; a null
// value still counts as an entry. "WIDTH" matches "Width" only because the fixture's list ignores
// case.
TEST_F(ObservableValueListTest, SetValueNotifiesAddedThenChangedLastAddedListenerFirst) {
    EXPECT_TRUE(list->setValue("Width", box(1)));
    EXPECT_EQ(log, (Log{"second added Width", "first added Width"}));
    log.clear();
    EXPECT_FALSE(list->setValue("WIDTH", nullptr));
    EXPECT_EQ(log, (Log{"second changed WIDTH", "first changed WIDTH"}));
}

// The first call sees hasValue("k") as true and the second as false, so the list has already
// changed when its listeners are called.
TEST_F(ObservableValueListTest, ListenersSeeTheChangeAlreadyMade) {
    std::vector<bool> seen;
    first->action = [&seen](IObservableValueList* changed) { seen.push_back(changed->hasValue("k")); };
    list->setValue("k", nullptr);
    list->remove("k");
    EXPECT_EQ(seen, (std::vector<bool>{true, false}));
}

// Every operation here bypasses the notifying setValue/remove/clear path; removing an absent name
// is silent too, as RemoveNotifiesOnlyWhenAnEntryWent shows.
TEST_F(ObservableValueListTest, TypedSettersAndCopyingNotifyNobody) {
    P<CValueList> source = createObject<CValueList>(__FILE__, __LINE__, true);
    source->setInt("s", 1);
    P<CObservableValueList> other = newList();
    other->setInt("o", 2);
    P<CArray> lists = CArray::create(__FILE__, __LINE__);
    const std::function<void()> silent[] = {
        [&] { list->setInt("a", 1); },
        [&] { list->setInt64("a", 1); },
        [&] { list->setBool("a", true); },
        [&] { list->setDouble("a", 1); },
        [&] { list->setFloat("a", 1); },
        [&] { list->setString("a", "x"); },
        [&] { list->setValueList("a", source); },
        [&] { list->setValueListArray("a", lists); },
        [&] { list->copyFrom(*source); },
        [&] { list->assign(*other); },
        [&] { list->remove("absent"); },
    };
    for (const auto& operation : silent) operation();
    // gtest evaluates the streamed message only when the expectation fails, so log.front() is read
    // only when the log is not empty.
    EXPECT_TRUE(log.empty()) << log.front();
    // other was made case-sensitive and list was not, so the flag check below shows that assign
    // takes the flag as well as the entries.
    EXPECT_EQ(list->getInt("o", 0), 2) << "assign copied the other list";
    EXPECT_TRUE(list->isCaseSensitive()) << "and took over its flag";
}

// remove answers false and stays silent for an absent name; for "NAME" it finds "Name" ignoring
// case and reports the name as passed.
TEST_F(ObservableValueListTest, RemoveNotifiesOnlyWhenAnEntryWent) {
    list->setInt("Name", 1);
    EXPECT_FALSE(list->remove("absent"));
    EXPECT_TRUE(log.empty());
    EXPECT_TRUE(list->remove("NAME"));
    EXPECT_EQ(log, (Log{"second removed NAME", "first removed NAME"}));
}

// clear notifies even when there is nothing to clear, so listeners cannot tell from a "cleared"
// event whether any entry was removed.
TEST_F(ObservableValueListTest, ClearNotifiesEveryListenerAlsoOnAnEmptyList) {
    list->clear();
    EXPECT_EQ(log, (Log{"second cleared", "first cleared"}));
    log.clear();
    list->setInt("a", 1);
    list->clear();
    EXPECT_EQ(log, (Log{"second cleared", "first cleared"}));
    EXPECT_FALSE(list->hasValue("a"));
}

// stranger was never registered, and the second removal of first finds nothing left, so both
// answer false; after that, only second is notified.
TEST_F(ObservableValueListTest, RemoveListenerAnswersWhetherItWasThere) {
    P<CRecordingListener> stranger = listener("stranger", &log);
    EXPECT_FALSE(list->removeListener(stranger));
    EXPECT_TRUE(list->removeListener(first));
    EXPECT_FALSE(list->removeListener(first));
    list->setValue("a", nullptr);
    EXPECT_EQ(log, (Log{"second added a"}));
}

// first now has two entries, an owned one and a later frail one. The order "first, second" after
// the removal shows that the earliest entry, the owned one, is the one removed, leaving the frail
// entry registered last.
TEST_F(ObservableValueListTest, AListenerAddedTwiceIsCalledTwiceAndRemovedOneEntryAtATime) {
    list->addFrailListener(first);
    list->setValue("a", nullptr);
    EXPECT_EQ(log, (Log{"first added a", "second added a", "first added a"}));
    log.clear();
    EXPECT_TRUE(list->removeListener(first));
    list->setValue("b", nullptr);
    EXPECT_EQ(log, (Log{"first added b", "second added b"}));
}

// third removes itself while it is being called; the others are still notified of this change, and
// from the next change on, third is not called.
TEST_F(ObservableValueListTest, ListenerRemovingItselfDuringNotification) {
    P<CRecordingListener> third = listener("third", &log);
    list->addListener(third);
    third->action = [&](IObservableValueList*) { list->removeListener(third); };
    list->setValue("a", nullptr);
    EXPECT_EQ(log, (Log{"third added a", "second added a", "first added a"}));
    log.clear();
    list->setValue("b", nullptr);
    EXPECT_EQ(log, (Log{"second added b", "first added b"}));
}

// first is called last and removes second, which has already been called; the removal affects only
// later changes. TearDown then finds second gone.
TEST_F(ObservableValueListTest, ListenerRemovingOneAlreadyCalled) {
    first->action = [&](IObservableValueList*) { list->removeListener(second); };
    list->setValue("a", nullptr);
    EXPECT_EQ(log, (Log{"second added a", "first added a"}));
    log.clear();
    first->action = nullptr;
    list->setValue("b", nullptr);
    EXPECT_EQ(log, (Log{"first added b"}));
}

// The flag keeps the action from adding late again on later events. late is not called for the
// change during which it was added; on the next change it is called first, because it was
// registered last.
TEST_F(ObservableValueListTest, ListenerAddedDuringNotificationWaitsForTheNextChange) {
    P<CRecordingListener> late = listener("late", &log);
    bool added = false;
    first->action = [&](IObservableValueList*) {
        if (added) return;
        added = true;
        list->addListener(late);
    };
    list->setValue("a", nullptr);
    EXPECT_EQ(log, (Log{"second added a", "first added a"}));
    log.clear();
    list->remove("a");
    EXPECT_EQ(log, (Log{"late removed a", "second removed a", "first removed a"}));
    list->removeListener(late);
}

// An owned listener's count rises to 2, the local pointer plus the list's reference, while a frail
// one stays at 1. The frail listener is removed before its local pointer goes, so when the scope
// ends only it is destroyed; kept lives on in the list until the list is released.
TEST(ObservableValueListReferencesTest, AddListenerKeepsTheListenerAliveAddFrailListenerDoesNot) {
    Log log;
    int destroyed = 0;
    P<CObservableValueList> list = newList();
    {
        P<CRecordingListener> kept = listener("kept", &log, &destroyed);
        list->addListener(kept);
        EXPECT_EQ(kept->getRefCount(), 2);
        P<CRecordingListener> frail = listener("frail", &log, &destroyed);
        list->addFrailListener(frail);
        EXPECT_EQ(frail->getRefCount(), 1);
        list->removeListener(frail);
    }
    EXPECT_EQ(destroyed, 1) << "the frail listener went with its last reference";
    list->setValue("a", nullptr);
    EXPECT_EQ(log, (Log{"kept added a"}));
    list = nullptr;
    EXPECT_EQ(destroyed, 2) << "the list released its owned listener";
}

// dropper is registered last, so it is called first, and it releases the only pointer to the list
// in the middle of setValue. setValue still returns true and other is still called, so the list
// must stay alive until its notification loop ends.
TEST(ObservableValueListReferencesTest, ListenerDroppingTheLastReferenceToTheList) {
    Log log;
    P<CObservableValueList> list = newList();
    P<CRecordingListener> dropper = listener("dropper", &log);
    P<CRecordingListener> other = listener("other", &log);
    list->addListener(other);
    list->addListener(dropper);
    // Captures the pointer by reference, so assigning null releases the test's only reference to
    // the list.
    dropper->action = [&list](IObservableValueList*) { list = nullptr; };
    EXPECT_TRUE(list->setValue("a", nullptr));
    EXPECT_EQ(list.get(), nullptr);
    EXPECT_EQ(log, (Log{"dropper added a", "other added a"}));
}

// The clone is a separate object that can be observed and keeps the case flag. It holds the same
// value object rather than a copy and takes over no listener: its changes reach neither the
// watcher nor the original list.
TEST(ObservableValueListCopyTest, CloneIsAnObservableCopyWithoutListeners) {
    Log log;
    P<CObservableValueList> list = newList(false);
    P<CRecordingListener> watcher = listener("watcher", &log);
    list->addFrailListener(watcher);
    P<CBox> shared = box(3);
    list->setValue("Box", shared);
    log.clear();

    P<IValueList> clone = list->clone();
    IObservableValueList* observable = tryCast<IObservableValueList>(clone.get());
    ASSERT_NE(observable, nullptr);
    // The cast makes both operands the same interface pointer type, so the comparison is between
    // the objects' IObservableValueList parts.
    EXPECT_NE(observable, static_cast<IObservableValueList*>(list.get()));
    EXPECT_FALSE(clone->isCaseSensitive());
    EXPECT_EQ(clone->getValue("BOX").get(), static_cast<IBase*>(shared.get()));
    clone->setValue("new", nullptr);
    clone->clear();
    EXPECT_TRUE(log.empty());
    EXPECT_TRUE(list->hasValue("Box"));
    list->removeListener(watcher);
}

TEST(ObservableValueListCopyTest, AssignToItselfKeepsTheContentAndAnswersTheList) {
    P<CObservableValueList> list = newList();
    list->setInt("a", 1);
    // Self-assignment returns the list itself, and neither assign nor copyFrom from itself loses
    // the entry.
    EXPECT_EQ(&list->assign(*list), static_cast<IObservableValueList*>(list.get()));
    list->copyFrom(*list);
    EXPECT_EQ(list->getInt("a", 0), 1);
}

TEST(ObservableValueListCopyTest, ReadersForwardToTheEmbeddedList) {
    P<CObservableValueList> list = newList();
    P<CValueList> nested = createObject<CValueList>(__FILE__, __LINE__, true);
    P<CArray> lists = CArray::create(__FILE__, __LINE__);
    lists->add(nested);
    list->setDouble("d", -2.9);
    list->setBool("b", true);
    list->setString("s", "text");
    list->setValueList("l", nested);
    list->setValueListArray("a", lists);
    // getInt and getInt64 truncate the stored double toward zero, so -2.9 becomes -2, while
    // getFloat returns the double narrowed to float.
    EXPECT_EQ(list->getInt("d", 0), -2);
    EXPECT_EQ(list->getInt64("d", 0), -2);
    EXPECT_EQ(list->getFloat("d", 0), float(-2.9));
    EXPECT_EQ(list->getDouble("d", 0), -2.9);
    EXPECT_TRUE(list->getBool("b", false));
    EXPECT_EQ(utf8(list->getString("s", "")), "text");
    EXPECT_EQ(list->getValueList("l", nullptr).get(), static_cast<IValueList*>(nested.get()));
    EXPECT_EQ(list->getValueListArray("a")->getSize(), 1);
    EXPECT_TRUE(list->hasValue("b"));
    // Counts the names by enumerating them; there are five, one for each setter call above.
    P<IConstEnum> names = list->getNames();
    int count = 0;
    while (names->hasMoreElements()) {
        names->nextConst();
        ++count;
    }
    EXPECT_EQ(count, 5);
}

} // namespace
} // namespace peru::test
