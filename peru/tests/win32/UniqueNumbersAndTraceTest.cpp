#include <gtest/gtest.h>

#include <set>
#include <string>
#include <thread>
#include <vector>

#include "peru/IUniqueNumberGenerator.h"
#include "peru/win32/debugOutput.h"
#include "timeZoneTestSupport.h"

namespace peru::win32 {
namespace {

using test::utf8;

TEST(UniqueNumberTest, NumbersDifferAlsoAcrossThreads) {
    const P<IUniqueNumberGenerator>& generator = getUniqueNumberGenerator();
    std::vector<std::vector<int64_t>> perThread(4);
    std::vector<std::thread> threads;
    for (auto& numbers : perThread) {
        threads.emplace_back([&generator, &numbers] {
            for (int i = 0; i < 500; ++i) numbers.push_back(generator->getUniqueNumber());
        });
    }
    for (std::thread& thread : threads) thread.join();
    std::set<int64_t> seen;
    for (const auto& numbers : perThread)
        for (int64_t number : numbers) EXPECT_TRUE(seen.insert(number).second);
}

// Collects what reaches the debugger output while it lives.
class CapturedDebugOutput {
public:
    CapturedDebugOutput() {
        m_previous = setDebugOutputSink([this](const String& text) { m_lines.push_back(utf8(text)); });
    }
    ~CapturedDebugOutput() { setDebugOutputSink(m_previous); }
    const std::vector<std::string>& lines() const { return m_lines; }

private:
    DebugOutputSink m_previous;
    std::vector<std::string> m_lines;
};

TEST(DebugOutputTest, TraceLinesWithAndWithoutComment) {
    struct Case {
        const char16_t* comment;
        std::string line;
    };
    const Case cases[] = {
        {u"", "crv_trace: src/app/start.cpp (128)\n"},
        {nullptr, "crv_trace: src/app/start.cpp (128)\n"},
        {u"start", "crv_trace: src/app/start.cpp (128) c=start\n"},
        {u"%s %d", "crv_trace: src/app/start.cpp (128) c=%s %d\n"},
    };
    for (const Case& c : cases) {
        CapturedDebugOutput output;
        crv_trace(128, u"src/app/start.cpp", c.comment);
        ASSERT_EQ(output.lines().size(), 1u);
        EXPECT_EQ(output.lines()[0], c.line);
    }
}

TEST(DebugOutputTest, LongTraceLinesAreCutTo1023Characters) {
    CapturedDebugOutput output;
    const std::u16string longComment(2000, u'x');
    crv_trace(1, u"a.cpp", longComment.c_str());
    ASSERT_EQ(output.lines().size(), 1u);
    EXPECT_EQ(output.lines()[0].size(), 1023u);
    EXPECT_EQ(output.lines()[0].rfind("crv_trace: a.cpp (1) c=xxx", 0), 0u);
}

TEST(DebugOutputTest, WriteDebugOutputPassesTheTextUnchanged) {
    CapturedDebugOutput output;
    writeDebugOutput(u"Fehler: Größe\r\n");
    ASSERT_EQ(output.lines().size(), 1u);
    EXPECT_EQ(output.lines()[0], "Fehler: Größe\r\n");
}

} // namespace
} // namespace peru::win32
