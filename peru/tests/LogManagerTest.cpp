// CLogManager: level filtering, routing to the sinks of a component and of
// all components, the order of sinks, and removal.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "peru/CException.h"
#include "peru/CLogBase.h"
#include "peru/CLogManager.h"
#include "peru/CObject.h"
#include "peru/createObject.h"
#include "peru/stringConv.h"

namespace peru {
namespace {

// A sink that appends "<name>:<level>:<component>:<text>" to a shared record.
class CRecordingLog : public CObject, public CLogBase {
public:
    // The sink keeps a reference to the fixture's record, so the record must outlive it; the name
    // prefix shows which sink wrote each line, and the order of lines in the one vector shows the
    // order in which the manager called the sinks.
    CRecordingLog(std::string name, std::vector<std::string>& record) : m_name(std::move(name)), m_record(record) {}
    // The format is kept as UTF-8 so that FormatReachesTheComponentAndAllComponentSinks can
    // compare it; the component argument is not recorded.
    void setFormat(const String&, const String& format) override { m_format = utf8(format); }
    // Level methods are stubs: any filtering seen in these tests is done by the manager, not by
    // the sink.
    void setLogLevel(int32_t) override {}
    int32_t getLogLevel() override { return 0; }
    // The time is appended only when it is not LOG_TIME_NOW, so log(99, "c", "high", 7) records
    // "All:99:c:high:7" while lines from logInfo and the other level helpers are expected without
    // a time part.
    void log(int32_t level, const String& component, const String& text, int64_t time) override {
        m_record.push_back(m_name + ":" + std::to_string(level) + ":" + utf8(component) + ":" + utf8(text) +
                           (time == LOG_TIME_NOW ? "" : ":" + std::to_string(time)));
    }
    std::string m_format;

private:
    // Converts to UTF-8 and copies getByteLength() bytes; a null data pointer gives an empty
    // string instead of building a std::string from null.
    static std::string utf8(const String& text) {
        const String encoded = toUTF8Encoding(text);
        const auto* bytes = static_cast<const char*>(encoded.getData());
        return bytes ? std::string(bytes, std::size_t(encoded->getByteLength())) : std::string();
    }
    std::string m_name;
    std::vector<std::string>& m_record;
};

class LogManagerTest : public ::testing::Test {
protected:
    // Every sink writes into the same record, which is what lets tests check the order across
    // several sinks.
    P<CRecordingLog> sink(const char* name) { return createObject<CRecordingLog>(__FILE__, __LINE__, name, record); }

    // A new manager for each test, so registrations and level changes never carry over between
    // tests.
    P<CLogManager> manager = createObject<CLogManager>(__FILE__, __LINE__);
    std::vector<std::string> record;
};

using Record = std::vector<std::string>;

// The default threshold is INFO, so a debug line (level 0) is dropped until the threshold is
// lowered to DEBUG.
TEST_F(LogManagerTest, DebugLinesPassOnlyOnceTheThresholdIsLowered) {
    manager->addLog("a", sink("A"));
    EXPECT_EQ(LOG_LEVEL_INFO, manager->getLogLevel());
    manager->logDebug("a", "hidden");
    EXPECT_TRUE(record.empty());
    manager->setLogLevel(LOG_LEVEL_DEBUG);
    manager->logDebug("a", "shown");
    EXPECT_EQ((Record{"A:0:a:shown"}), record);
}

// With the threshold at WARNING (2), level -5 is below it and dropped, while 99 is above it and
// passed on although it is no named level.
TEST_F(LogManagerTest, LevelsOutsideTheNamedOnesArePassedOnBySignedComparison) {
    manager->addLog("", sink("All"));
    manager->setLogLevel(LOG_LEVEL_WARNING);
    manager->log(-5, "c", "negative", 7);
    manager->log(99, "c", "high", 7);
    manager->logWarning("c", "w");
    EXPECT_EQ((Record{"All:99:c:high:7", "All:2:c:w"}), record);
}

// For "a" the sink registered under "a" runs before the one registered under "", even though ""
// was added first; "b" has no sinks of its own and reaches only the "" sink.
TEST_F(LogManagerTest, ComponentSinksComeBeforeSinksForAllComponents) {
    manager->addLog("", sink("All"));
    manager->addLog("a", sink("A"));
    manager->logInfo("a", "x");
    manager->logInfo("b", "y");
    EXPECT_EQ((Record{"A:1:a:x", "All:1:a:x", "All:1:b:y"}), record);
}

// Adding A, B, C in that order under "name" gives A, C, B: the first keeps its place and later
// ones go newest first behind it. Under "" the order is C, B, A.
TEST_F(LogManagerTest, FirstComponentSinkStaysFirstAndAllComponentSinksAreNewestFirst) {
    struct Case {
        const char* component;
        Record expected;
    };
    const Case cases[] = {
        {"name", {"A:1:name:x", "C:1:name:x", "B:1:name:x"}},
        {"", {"C:1:name:x", "B:1:name:x", "A:1:name:x"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.component);
        record.clear();
        // A separate manager per case, so the sinks of the first case are not called in the
        // second.
        P<CLogManager> fresh = createObject<CLogManager>(__FILE__, __LINE__);
        for (const char* name : {"A", "B", "C"}) fresh->addLog(c.component, sink(name));
        fresh->logInfo("name", "x");
        EXPECT_EQ(c.expected, record);
    }
}

// Removing a leaves b registered under "n"; removing b empties "n", so "2" reaches nobody; adding
// a again makes "3" reach it.
TEST_F(LogManagerTest, RemovingSinksKeepsTheEntryUntilTheLastGoes) {
    P<CRecordingLog> a = sink("A");
    P<CRecordingLog> b = sink("B");
    manager->addLog("n", a);
    manager->addLog("n", b);
    manager->removeLog("n", a.get());
    manager->logInfo("n", "1");
    manager->removeLog("n", b.get());
    manager->logInfo("n", "2");
    manager->addLog("n", a);  // the emptied name can be registered again
    manager->logInfo("n", "3");
    EXPECT_EQ((Record{"B:1:n:1", "A:1:n:3"}), record);
}

// a is registered twice under "n"; one removal takes away only one registration, so "x" is still
// recorded once. Removing from "unknown" and from "", where a was never added, changes nothing and
// throws nothing.
TEST_F(LogManagerTest, RemovalTakesOnlyTheFirstRegistrationAndIgnoresUnknownOnes) {
    P<CRecordingLog> a = sink("A");
    manager->addLog("n", a);
    manager->addLog("n", a);
    manager->removeLog("n", a.get());
    manager->removeLog("unknown", a.get());
    manager->removeLog("", a.get());
    manager->logInfo("n", "x");
    EXPECT_EQ((Record{"A:1:n:x"}), record);
}

// A sink under "Name" does not receive lines for "name".
TEST_F(LogManagerTest, NamesAreCaseSensitive) {
    manager->addLog("Name", sink("A"));
    manager->logInfo("name", "x");
    EXPECT_TRUE(record.empty());
}

// One hundred components are registered; every 33rd is probed (0, 33, 66, 99), so exactly four
// lines are expected.
TEST_F(LogManagerTest, ManyComponentsStayReachableAcrossTableGrowth) {
    for (int i = 0; i < 100; ++i) manager->addLog(stringFromCP(("c" + std::to_string(i)).c_str()), sink("S"));
    for (int i = 0; i < 100; i += 33) manager->logInfo(stringFromCP(("c" + std::to_string(i)).c_str()), "x");
    EXPECT_EQ((Record{"S:1:c0:x", "S:1:c33:x", "S:1:c66:x", "S:1:c99:x"}), record);
}

// logException writes at level 3 with the exception's message; the title "Title" does not appear.
TEST_F(LogManagerTest, ExceptionsAreLoggedAsErrorsWithTheirMessage) {
    manager->addLog("", sink("All"));
    manager->logException("comp", CException("went wrong", "Title"));
    EXPECT_EQ((Record{"All:3:comp:went wrong"}), record);
}

// setFormat for "a" reaches the sinks of "a" and of "", but not the sink of "o", whose format
// stays empty.
TEST_F(LogManagerTest, FormatReachesTheComponentAndAllComponentSinks) {
    P<CRecordingLog> a = sink("A");
    P<CRecordingLog> all = sink("All");
    P<CRecordingLog> other = sink("O");
    manager->addLog("a", a);
    manager->addLog("", all);
    manager->addLog("o", other);
    manager->setFormat("a", "%LOG%");
    EXPECT_EQ("%LOG%", a->m_format);
    EXPECT_EQ("%LOG%", all->m_format);
    EXPECT_EQ("", other->m_format);
}

// The process-wide manager outlives this test while the sink refers to the local record, so the
// sink is removed before the test ends; the line after removal must not be recorded.
TEST(LogManagerGlobalTest, FreeFunctionsWriteErrorsThroughTheProcessWideManager) {
    std::vector<std::string> record;
    P<CRecordingLog> sink = createObject<CRecordingLog>(__FILE__, __LINE__, "G", record);
    getLogManager()->addLog("global-test", sink);
    logError("global-test", "e");
    logException("global-test", CException("x", "t"));
    getLogManager()->removeLog("global-test", sink.get());
    logError("global-test", "after removal");
    EXPECT_EQ((Record{"G:3:global-test:e", "G:3:global-test:x"}), record);
}

} // namespace
} // namespace peru
