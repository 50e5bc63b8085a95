// The process snapshot read from /proc and the list, roots and tree built
// from it.

#include <gtest/gtest.h>

#include <unistd.h>

#include <map>
#include <vector>

#include "peru/CArray.h"
#include "peru/IArray.h"
#include "peru/IProcessInformationNode.h"
#include "peru/cast.h"
#include "peru/win32/CProcessInformationNode.h"
#include "peru/win32/processSnapshot.h"
#include "sysRootTestSupport.h"

namespace peru::win32 {
namespace {

using test::utf8Of;

// Collects the process ids in array order, casting each element to IProcessInformation.
std::vector<uint32_t> idsOf(IArray *list) {
    std::vector<uint32_t> ids;
    for (int i = 0; i < list->getLength(); ++i) ids.push_back(cast<IProcessInformation>(list->get(i))->getProcessId());
    return ids;
}

// "pid:child,child;..." of every node reachable from the roots, depth first.
void describe(IArray *nodes, std::string &text) {
    for (int i = 0; i < nodes->getLength(); ++i) {
        IProcessInformationNode *node = cast<IProcessInformationNode>(nodes->get(i));
        text += std::to_string(node->getProcessId());
        P<IArray> children = node->getChildren();
        // A node's children go in parentheses and siblings are separated by single spaces, so a
        // leaf prints as its bare id, e.g. "1(20(55) 90)".
        if (children->getLength() > 0) {
            text += "(";
            describe(children.get(), text);
            text += ")";
        }
        if (i + 1 < nodes->getLength()) text += " ";
    }
}

// An empty snapshot gives no roots and so an empty string.
std::string treeOf(const std::vector<ProcessEntry> &snapshot) {
    std::string text;
    P<IArray> roots = buildProcessTree(snapshot);
    describe(roots.get(), text);
    return text;
}

// The command runs from the first '(' to the last ')', so brackets inside it survive: "77 (tricky)
// S 99) R 5" gives "tricky) S 99" with parent 5. The parent is the field after the state letter,
// and a trailing newline is accepted. A non-numeric id, a missing ')', state or parent, a negative
// parent, an id beyond 32 bits, or an empty line gives no value.
TEST(ProcessInformationTest, statLinesGiveIdCommandAndParent) {
    const struct {
        const char *line;
        bool valid;
        uint32_t processId;
        const char *command;
        uint32_t parentId;
    } cases[] = {
        {"1 (init) S 0 1 1 0 -1", true, 1, "init", 0},
        {"4242 (a) (b) S 17 4242 0", true, 4242, "a) (b", 17},
        {"77 (tricky) S 99) R 5 77 0", true, 77, "tricky) S 99", 5},
        {"12 (with blank) Z 3 12\n", true, 12, "with blank", 3},
        {"12 () S 3 12", true, 12, "", 3},
        {"x (bad) S 3", false, 0, "", 0},
        {"12 (no close S 3", false, 0, "", 0},
        {"12 (cut)", false, 0, "", 0},
        {"12 (cut) S", false, 0, "", 0},
        {"12 (neg) S -1", false, 0, "", 0},
        {"99999999999 (big) S 1", false, 0, "", 0},
        {"", false, 0, "", 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.line);
        const std::optional<ProcessStat> stat = parseProcessStat(c.line);
        // ASSERT ends the test on a mismatch, so an empty optional is never read below.
        ASSERT_EQ(stat.has_value(), c.valid);
        if (!stat) continue;
        EXPECT_EQ(stat->processId, c.processId);
        EXPECT_EQ(stat->command, c.command);
        EXPECT_EQ(stat->parentProcessId, c.parentId);
    }
}

// The name is the last path part of the exe link (without " (deleted)") or of the first cmdline
// argument, and the stat command when neither is there. "self", the garbage stat and /proc/56,
// whose stat names id 57, are all left out. Entries come in numeric order, so 200 follows 31.
TEST(ProcessInformationTest, snapshotReadsTheFixtureProcTree) {
    test::SysRootFixture root;
    root.write("/proc/1/stat", "1 (systemd) S 0 1 1 0\n");
    root.link("/proc/1/exe", "/usr/lib/systemd/systemd");
    root.write("/proc/30/stat", "30 (x) (y) S 1 30 30 0\n");
    // The explicit length of 24 keeps the embedded zeros that separate the arguments.
    root.write("/proc/30/cmdline", std::string("/opt/tool/run-me\0--flag\0", 24));
    root.write("/proc/200/stat", "200 (kworker/0:1) S 2 0 0 0\n");
    root.write("/proc/200/cmdline", "");
    root.write("/proc/31/stat", "31 (updated) S 1 31 31 0\n");
    root.link("/proc/31/exe", "/usr/bin/editor (deleted)");
    root.write("/proc/self/stat", "1 (self) S 0 1 1 0\n");
    root.write("/proc/55/stat", "garbage");
    root.write("/proc/56/stat", "57 (other) S 1 57 57 0\n");
    root.folder("/proc/sys");

    const std::vector<ProcessEntry> snapshot = takeProcessSnapshot();
    std::vector<std::string> described;
    for (const ProcessEntry &entry : snapshot)
        described.push_back(std::to_string(entry.processId) + "<" + std::to_string(entry.parentProcessId) + " " +
                            entry.name);
    EXPECT_EQ(described, (std::vector<std::string>{"1<0 systemd", "30<1 run-me", "31<1 editor", "200<2 kworker/0:1"}));
}

TEST(ProcessInformationTest, theLiveSnapshotHoldsThisProcessUnderItsParent) {
    const std::vector<ProcessEntry> snapshot = takeProcessSnapshot();
    bool found = false;
    for (const ProcessEntry &entry : snapshot) {
        // getpid returns a signed value, so it is cast to compare with the unsigned snapshot id.
        if (entry.processId != static_cast<uint32_t>(getpid())) continue;
        found = true;
        EXPECT_EQ(entry.parentProcessId, static_cast<uint32_t>(getppid()));
        EXPECT_FALSE(entry.name.empty());
    }
    EXPECT_TRUE(found);
}

// A process is a root when its parent is missing or is itself, and children are sorted by
// ascending id. A cycle 7→8→9→7 is broken at its lowest id, so 7 becomes a root holding 9, which
// holds 8 and 10. Roots keep snapshot order, and the list holds every entry in snapshot order.
TEST(ProcessInformationTest, treesAndRootsFollowTheParentIds) {
    const struct {
        const char *name;
        std::vector<ProcessEntry> snapshot;
        const char *tree;
        std::vector<uint32_t> roots;
    } cases[] = {
        {"empty snapshot", {}, "", {}},
        {"id 0 is a root also as its own parent", {{0, 0, "idle"}, {4, 0, "system"}, {9, 4, "smss"}}, "0(4(9))", {0}},
        {"orphan is a root", {{1, 0, "init"}, {50, 1, "a"}, {60, 999, "orphan"}}, "1(50) 60", {1, 60}},
        {"children in ascending id whatever the snapshot order",
         {{1, 0, "init"}, {90, 1, "late"}, {20, 1, "early"}, {55, 20, "grandchild"}},
         "1(20(55) 90)",
         {1}},
        {"two kernel roots", {{1, 0, "init"}, {2, 0, "kthreadd"}, {3, 2, "worker"}}, "1 2(3)", {1, 2}},
        {"a reused id closes a cycle; its lowest id becomes a root",
         {{1, 0, "init"}, {7, 8, "a"}, {8, 9, "b"}, {9, 7, "c"}, {10, 9, "d"}},
         "1 7(9(8 10))",
         {1, 7}},
        {"a process that is its own parent is a root", {{5, 5, "self"}, {6, 5, "child"}}, "5(6)", {5}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(treeOf(c.snapshot), c.tree);
        P<IArray> roots = buildRootProcesses(c.snapshot);
        EXPECT_EQ(idsOf(roots.get()), c.roots);
        P<IArray> all = buildProcessList(c.snapshot);
        std::vector<uint32_t> snapshotIds;
        for (const ProcessEntry &entry : c.snapshot) snapshotIds.push_back(entry.processId);
        EXPECT_EQ(idsOf(all.get()), snapshotIds);
    }
}

// Roots keep their snapshot order (60 before 1) and their parent id, even when that parent is
// absent.
TEST(ProcessInformationTest, rootsKeepSnapshotOrderAndValues) {
    P<IArray> roots = buildRootProcesses({{60, 999, "orphan"}, {1, 0, "init"}, {50, 1, "a"}});
    ASSERT_EQ(roots->getLength(), 2);
    IProcessInformation *first = cast<IProcessInformation>(roots->get(0));
    EXPECT_EQ(first->getProcessId(), 60u);
    EXPECT_EQ(first->getParentProcessId(), 999u);
    EXPECT_EQ(utf8Of(first->getName()), "orphan");
    EXPECT_EQ(cast<IProcessInformation>(roots->get(1))->getProcessId(), 1u);
}

// getChildren returns a new array: clearing it leaves the node with its child, and the element is
// the same object that was added.
TEST(ProcessInformationTest, childrenOfALeafAreEmptyAndTheListIsACopy) {
    P<CProcessInformationNode> parent = createObject<CProcessInformationNode>(__FILE__, __LINE__, 1u, 0u, String("p"));
    P<CProcessInformationNode> leaf = createObject<CProcessInformationNode>(__FILE__, __LINE__, 2u, 1u, String("c"));
    EXPECT_EQ(leaf->getChildren()->getLength(), 0);
    parent->addChild(P<IProcessInformationNode>(leaf.get()));
    P<IArray> children = parent->getChildren();
    ASSERT_EQ(children->getLength(), 1);
    // The leaf is compared through IProcessInformationNode because that is the interface pointer
    // the array stores as IBase.
    EXPECT_EQ(children->get(0), static_cast<IBase *>(static_cast<IProcessInformationNode *>(leaf.get())));
    children->clear();
    EXPECT_EQ(parent->getChildren()->getLength(), 1);
}

} // namespace
} // namespace peru::win32
