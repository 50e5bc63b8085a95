// Layout groups: the item list, parent links, the passes with and without a
// layout, and relayout's cap on update passes that never settle.

#include <gtest/gtest.h>

#include "peru/gui/CLayoutGroup.h"
#include "updatePasses.h"
#include "windowTestSupport.h"

namespace peru::gui {
namespace {

using test::Log;
using test::show;

// A group that records its passes and answers updateLayout as scripted.
class CRecordingItem : public CLayoutGroup {
public:
    // Tests a layout group's ordered item list, the parent links between items and groups, and how
    // the invalidate, update, finish, place and raise passes reach every item, or only the layout
    // when one is set. CRecordingItem is itself a group whose overrides append "name step" lines
    // to a shared log and whose updateLayout asks for more passes as scripted. CRecordingLayout
    // logs each call it gets and answers the size queries with fixed values. The fixture owns the
    // log that both of them share, and relayout's cap on passes is checked against
    // MAX_UPDATE_PASSES.
    CRecordingItem(const char* name, Log& log, bool* destroyed = nullptr)
        : CLayoutGroup(nullptr, nullptr, nullptr), m_log(log), m_destroyed(destroyed) {
        setName(String(name));
    }
    ~CRecordingItem() override {
        if (m_destroyed) *m_destroyed = true;
    }
    void invalidateLayout() override {
        say("invalidate");
        // Calls the base as well, so the group's own invalidation still runs; the passes test
        // relies on this when it sees the flags of the size hint change.
        CLayoutGroup::invalidateLayout();
    }
    bool updateLayout(bool first) override {
        say(std::string("update ") + (first ? "1" : "0"));
        ++passes;
        // Asks for another pass while alwaysAgain is set or passes is at most extraPasses. With
        // extraPasses 3 it answers true on passes 1 to 3 and false on pass 4, so relayout runs 4
        // passes; with 0 it runs one.
        return alwaysAgain || passes <= extraPasses;
    }
    void finishLayout() override { say("finish"); }
    void placeAt(const CPoint& position) override {
        say("placeAt " + test::show(position));
        // Forwards to the base so the item's rect still moves.
        CLayoutGroup::placeAt(position);
    }
    void raise() override { say("raise"); }

    // Scripting knobs read by updateLayout; passes counts the calls and tests reset it between
    // relayouts.
    bool alwaysAgain = false;
    int extraPasses = 0;
    int passes = 0;

private:
    // Log lines have the form "name step", for example "a update 1".
    void say(const std::string& what) { m_log.push_back(utf8Name() + " " + what); }
    std::string utf8Name() const { return test::utf8(getName()); }
    Log& m_log;
    // Set to true by the destructor when it is not null, so tests can see the moment an item is
    // freed.
    bool* m_destroyed;
};

// A layout that records what its group hands it.
class CRecordingLayout : public CObject, public virtual ILayout {
public:
    explicit CRecordingLayout(Log& log) : m_log(log) {}
    void setClient(ILayoutClient* c) override {
        // Kept so the test can check that the group registered itself and can query it later.
        client = c;
        m_log.push_back(c ? "setClient" : "setClient null");
    }
    void invalidateLayout() override { m_log.push_back("layout invalidate"); }
    bool updateLayout(bool first) override {
        m_log.push_back(std::string("layout update ") + (first ? "1" : "0"));
        return true;
    }
    void finishLayout() override { m_log.push_back("layout finish"); }
    void placeAt(const CPoint& p) override { m_log.push_back("layout placeAt " + show(p)); }
    void setSizeHint(const CSizeHint& h) override { m_log.push_back("layout setSizeHint " + show(h)); }
    // The answer depends on kind, so computeSizeHint(2) gives width 20 and shows the call went to
    // the layout.
    CSizeHint computeSizeHint(int kind) override { return CSizeHint(10 * kind, 20, true, false); }
    bool hasDynamicSizeHint() override { return true; }
    // Doubles the width only, so a 5x6 size is expected to become 10x6.
    void adjustSize(CSizeHint& hint) override { hint.width *= 2; }
    void arrange(const CRect& r) override { m_log.push_back("layout arrange " + show(r)); }

    ILayoutClient* client = nullptr;

private:
    Log& m_log;
};

class LayoutGroupTest : public ::testing::Test {
protected:
    // Every item shares the fixture's log, so one expected Log covers the whole group.
    P<CRecordingItem> item(const char* name, bool* destroyed = nullptr) {
        return createObject<CRecordingItem>(__FILE__, __LINE__, name, log, destroyed);
    }
    P<CLayoutGroup> group() { return createObject<CLayoutGroup>(__FILE__, __LINE__, nullptr, nullptr, nullptr); }
    // Lists the direct items' names in list order.
    static std::vector<std::string> names(const ILayoutGroup& g) {
        std::vector<std::string> result;
        for (int i = 0; i < g.getItemCount(); ++i) result.push_back(test::utf8(g.getItem(i)->getName()));
        return result;
    }

    Log log;
};

TEST_F(LayoutGroupTest, NewGroupIsEmptyAndUnplaced) {
    P<CLayoutGroup> g = group();
    // A new group has a null name, not an empty one.
    EXPECT_TRUE(g->getName()->isNull());
    EXPECT_EQ(g->getRect(), CRect());
    // The default size hint has both flags set, unlike the hint after invalidateLayout.
    EXPECT_EQ(g->getSizeHint(), CSizeHint(0, 0, true, true));
    EXPECT_FALSE(g->getParent());
    EXPECT_EQ(g->getItemCount(), 0);
    EXPECT_FALSE(g->getLayout());
}

TEST_F(LayoutGroupTest, InsertsBeforeAListedItemAndAppendsOtherwise) {
    P<CLayoutGroup> g = group();
    P<CRecordingItem> a = item("a"), b = item("b"), c = item("c"), stranger = item("x");
    g->insertItem(a, nullptr);
    // stranger is not in the list, so b is appended and not rejected.
    g->insertItem(b, stranger);
    g->insertItem(c, a);
    g->insertItem(a, nullptr);
    // Traced: a gives [a], b before the unlisted stranger gives [a,b], c before a gives [c,a,b],
    // and a again with null gives [c,a,b,a]; an item may appear twice.
    EXPECT_EQ(names(*g), (std::vector<std::string>{"c", "a", "b", "a"}));
    EXPECT_EQ(c->getParent().get(), static_cast<ILayoutGroup*>(g.get()));
}

TEST_F(LayoutGroupTest, RemovingAnUnlistedItemStillClearsItsLinkToTheGroup) {
    P<CLayoutGroup> g = group();
    P<CRecordingItem> a = item("a");
    a->setParent(g);
    // a names g as parent but is not listed: removeItem returns false and still clears the parent
    // link.
    EXPECT_FALSE(g->removeItem(a));
    EXPECT_FALSE(a->getParent());

    P<CLayoutGroup> other = group();
    a->setParent(other);
    // When the link points to another group, a failed removeItem leaves that link as it is.
    EXPECT_FALSE(g->removeItem(a));
    EXPECT_EQ(a->getParent().get(), static_cast<ILayoutGroup*>(other.get()));
}

TEST_F(LayoutGroupTest, RemovingReleasesTheItemAfterClearingItsParent) {
    bool destroyed = false;
    P<CLayoutGroup> g = group();
    {
        P<CRecordingItem> a = item("a", &destroyed);
        g->insertItem(a, nullptr);
    }
    // listed keeps the item alive past removal, so the order can be checked: the parent is cleared
    // while the item still lives, and it is freed only when the last reference goes.
    P<ILayoutItem> listed = g->getItem(0);
    listed->removeFromParent();
    EXPECT_EQ(g->getItemCount(), 0);
    EXPECT_FALSE(listed->getParent());
    listed = nullptr;
    EXPECT_TRUE(destroyed);
}

TEST_F(LayoutGroupTest, AGroupKeepsItsItemsAliveAndItsDestructionClearsTheirParents) {
    P<CRecordingItem> kept = item("kept");
    bool destroyed = false;
    {
        P<CLayoutGroup> g = group();
        g->insertItem(kept, nullptr);
        // The temporary is held only by the group's list.
        g->insertItem(item("only in group", &destroyed), nullptr);
        EXPECT_FALSE(destroyed);
    }
    EXPECT_TRUE(destroyed);
    // Destroying the group both frees the items only it held and clears the parent of the items
    // that outlive it.
    EXPECT_FALSE(kept->getParent());
}

TEST_F(LayoutGroupTest, DissolvingMovesTheItemsInOrderAndKeepsTheGroupsOwnList) {
    P<CLayoutGroup> target = group();
    P<CLayoutGroup> g = group();
    P<ILayoutGroup> sub = g->addGroup(nullptr, nullptr, nullptr);
    EXPECT_EQ(sub->getParent().get(), static_cast<ILayoutGroup*>(g.get()));
    sub->insertItem(item("a"), nullptr);
    sub->insertItem(item("b"), nullptr);

    // target is not sub's parent, so it refuses and leaves everything untouched.
    EXPECT_FALSE(target->dissolveGroup(sub, nullptr));
    EXPECT_TRUE(g->dissolveGroup(sub, target));
    EXPECT_EQ(names(*target), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(g->getItemCount(), 0);
    // sub keeps its own list of two while target now lists the same items and owns their parent
    // links.
    EXPECT_EQ(sub->getItemCount(), 2);
    EXPECT_EQ(target->getItem(0)->getParent().get(), static_cast<ILayoutGroup*>(target.get()));
}

// The list's reference is the group's last one: it must live until its items
// are moved (AddressSanitizer sees the use after free otherwise).
TEST_F(LayoutGroupTest, DissolvingAGroupHeldOnlyByTheListMovesItsItemsIntoThisGroup) {
    P<CLayoutGroup> g = group();
    // Only the raw pointer is kept here; the group's list holds the sub-group's single reference.
    ILayoutGroup* sub = g->addGroup(nullptr, nullptr, nullptr).get();
    sub->insertItem(item("a"), nullptr);
    // A null target moves the items into the group being dissolved from.
    EXPECT_TRUE(g->dissolveGroup(sub, nullptr));
    EXPECT_EQ(names(*g), std::vector<std::string>{"a"});
}

TEST_F(LayoutGroupTest, FindItemTriesDirectItemsBeforeSubGroups) {
    P<CLayoutGroup> g = group();
    P<ILayoutGroup> sub = g->addGroup(nullptr, nullptr, nullptr);
    P<CRecordingItem> deep = item("name");
    P<CRecordingItem> deepOnly = item("deep");
    sub->insertItem(deep, nullptr);
    sub->insertItem(deepOnly, nullptr);
    P<CRecordingItem> direct = item("name");
    g->insertItem(direct, nullptr);

    // Both g's direct item and the nested one are named "name"; the direct one must win.
    EXPECT_EQ(g->findItem(String("name"), true).get(), static_cast<ILayoutItem*>(direct.get()));
    EXPECT_EQ(g->findItem(String("deep"), true).get(), static_cast<ILayoutItem*>(deepOnly.get()));
    // With recursion off, only direct items are searched, so the nested "deep" is not found.
    EXPECT_FALSE(g->findItem(String("deep"), false));
    EXPECT_FALSE(g->findItem(String("none"), true));
}

TEST_F(LayoutGroupTest, PassesWithoutLayoutReachEveryItem) {
    P<CLayoutGroup> g = group();
    P<CRecordingItem> a = item("a"), b = item("b");
    g->insertItem(a, nullptr);
    g->insertItem(b, nullptr);
    // a asks for one extra pass: true on pass 1, false on pass 2.
    a->extraPasses = 1;
    g->setSizeHint(CSizeHint(30, 40));

    g->invalidateLayout();
    // invalidateLayout keeps the hint's size but clears both flags.
    EXPECT_EQ(g->getSizeHint(), CSizeHint(30, 40, false, false));
    // Each pass reaches a and then b, and the group answers true while any item asks for another
    // pass.
    EXPECT_TRUE(g->updateLayout(true));
    EXPECT_FALSE(g->updateLayout(false));
    g->finishLayout();
    g->raise();
    EXPECT_EQ(log, (Log{"a invalidate", "b invalidate", "a update 1", "b update 1", "a update 0", "b update 0",
                        "a finish", "b finish", "a raise", "b raise"}));
    // Without a layout, the size queries give neutral answers and adjustSize leaves the size
    // unchanged.
    EXPECT_EQ(g->computeSizeHint(1), CSizeHint());
    EXPECT_FALSE(g->hasDynamicSizeHint());
    CSize size(5, 6);
    g->adjustSize(size);
    EXPECT_EQ(size, CSize(5, 6));
}

TEST_F(LayoutGroupTest, PlaceAtTakesTheHintSizeAndLeavesItemsWhereTheyAre) {
    P<CLayoutGroup> g = group();
    P<CRecordingItem> a = item("a");
    g->insertItem(a, nullptr);
    a->setRect(CRect(7, 8, 1, 1));
    a->setSizeHint(CSizeHint(11, 12, false, false));
    g->setSizeHint(CSizeHint(50, 60, false, false));

    g->placeAt(CPoint(100, 200));
    // The group's rect takes the position from placeAt and its size from its own size hint.
    EXPECT_EQ(g->getRect(), CRect(100, 200, 50, 60));
    // The item keeps its position 7,8 while its size is expected to match its own hint of 11x12.
    EXPECT_EQ(a->getRect(), CRect(7, 8, 11, 12));
}

TEST_F(LayoutGroupTest, RelayoutRunsAtLeastOnePassAndRepeatsWhileAsked) {
    P<CLayoutGroup> g = group();
    P<CRecordingItem> a = item("a");
    g->insertItem(a, nullptr);
    g->setRect(CRect(1, 2, 30, 40));
    // Even an item that asks for no extra pass gets one pass.
    g->relayout();
    EXPECT_EQ(a->passes, 1);

    a->passes = 0;
    a->extraPasses = 3;
    g->relayout();
    EXPECT_EQ(a->passes, 4);
    // relayout leaves the group's own rect unchanged.
    EXPECT_EQ(g->getRect(), CRect(1, 2, 30, 40));
}

TEST_F(LayoutGroupTest, RelayoutStopsUpdatePassesThatNeverSettleWithOneLogLine) {
    // The capture collects log lines from the CLayoutGroup logger for the rest of the test.
    test::LogCapture captured("peru.gui.CLayoutGroup");
    P<CLayoutGroup> g = group();
    P<CRecordingItem> a = item("a");
    g->insertItem(a, nullptr);
    g->setRect(CRect(1, 2, 30, 40));
    a->alwaysAgain = true;

    g->relayout();
    // An item that always asks again is stopped after exactly MAX_UPDATE_PASSES passes.
    EXPECT_EQ(a->passes, MAX_UPDATE_PASSES);
    ASSERT_EQ(captured.lines().size(), 1u);
    // The cap produces exactly one log line for the whole relayout, not one per pass.
    EXPECT_NE(captured.lines()[0].find("did not settle"), std::string::npos);
    EXPECT_EQ(g->getRect(), CRect(1, 2, 30, 40));
    // After the cap, the item's last logged step is still a placement, at 0,0.
    EXPECT_EQ(log.back(), "a placeAt 0,0");
}

TEST_F(LayoutGroupTest, ALayoutTakesThePassesInsteadOfTheItems) {
    P<CRecordingLayout> layout = createObject<CRecordingLayout>(__FILE__, __LINE__, log);
    P<CLayoutGroup> g = createObject<CLayoutGroup>(__FILE__, __LINE__, nullptr, layout, nullptr);
    // Passing the layout to the constructor registers the group as its client.
    EXPECT_EQ(layout->client, static_cast<ILayoutClient*>(g.get()));
    g->insertItem(item("a"), nullptr);
    // Clears the setClient line and whatever insertion logged, so only the passes below are
    // compared.
    log.clear();

    g->invalidateLayout();
    EXPECT_TRUE(g->updateLayout(false));
    g->finishLayout();
    g->setSizeHint(CSizeHint(3, 4));
    g->placeAt(CPoint(5, 6));
    g->relayout();
    // No item line appears, so every call stops at the layout. relayout logs only an arrange, with
    // the rect built from placeAt's 5,6 and the hint's 3x4.
    EXPECT_EQ(log, (Log{"layout invalidate", "layout update 0", "layout finish", "layout setSizeHint 3x4 wh",
                        "layout placeAt 5,6", "layout arrange 5,6 3x4"}));
    EXPECT_EQ(g->computeSizeHint(2), CSizeHint(20, 20, true, false));
    EXPECT_TRUE(g->hasDynamicSizeHint());
    CSize size(5, 6);
    g->adjustSize(size);
    EXPECT_EQ(size, CSize(10, 6));
    // Through the client link, the layout sees the group's item list.
    EXPECT_EQ(layout->client->getItemCount(), 1);
}

TEST_F(LayoutGroupTest, ReplacingTheLayoutDetachesTheOldOne) {
    P<CRecordingLayout> first = createObject<CRecordingLayout>(__FILE__, __LINE__, log);
    P<CRecordingLayout> second = createObject<CRecordingLayout>(__FILE__, __LINE__, log);
    P<CLayoutGroup> g = group();
    g->setLayout(first);
    g->setLayout(second);
    g->setLayout(nullptr);
    // Replacing a layout detaches the old one before the new one is attached, and setting null
    // detaches the last one.
    EXPECT_EQ(log, (Log{"setClient", "setClient null", "setClient", "setClient null"}));
}

TEST_F(LayoutGroupTest, DisposeRemovesTheItemsOnce) {
    P<CLayoutGroup> g = group();
    P<CRecordingItem> a = item("a");
    g->insertItem(a, nullptr);
    g->dispose();
    EXPECT_EQ(g->getItemCount(), 0);
    EXPECT_FALSE(a->getParent());
    // After a dispose, the group still accepts new items.
    g->insertItem(a, nullptr);
    g->dispose();
    // A second dispose leaves the item in place, so items are removed only once.
    EXPECT_EQ(g->getItemCount(), 1);
}

}  // namespace
}  // namespace peru::gui
