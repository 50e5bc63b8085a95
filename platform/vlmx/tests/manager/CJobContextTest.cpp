/*
 * Tests a job context against a recording sink. It checks what the context forwards to the sink:
 * events with their parameters, progress, suppression and cancel questions. It checks what the
 * context answers with no sink, and its own cancel flag. It checks how a job context made from it
 * maps the current step onto progress kinds and cancel questions. It also checks the single error
 * event that ends a failed or cancelled step. Each test gets one fresh context, which TearDown
 * expects to release to zero, so any extra reference a test takes on it must be given back first.
 */
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <vector>

#include "core/CLastError.h"
#include "manager/CJobContext.h"
#include "manager/IJobEventSink.h"
#include "vlmx/IProperties.h"

namespace vlmx::engine {
namespace {

// Sink that answers suppression from a set and every cancel question from one flag. It records
// each event as kind, severity, code and the value stored under "%_MKISOFS%", which is 0 when no
// parameters come. It also records each progress report as a phase and percent pair, and each
// cancel question asked.
struct RecordingSink : IJobEventSink {
    std::set<int32_t> suppressed;
    std::vector<std::vector<int32_t>> events;
    std::vector<std::pair<int32_t, int32_t>> progress;
    bool cancelAnswer = false;

    bool isMessageSuppressed(int32_t code) override { return suppressed.count(code) != 0; }
    void onEvent(int32_t kind, int32_t severity, int32_t code, IProperties* parameters) override {
        int32_t value = 0;
        if (parameters)
            parameters->getType1ValueByName("%_MKISOFS%", &value);
        // Flattening each event to four numbers lets a test compare the whole history with one
        // list, such as {34, 2, 79, 1}.
        events.push_back({kind, severity, code, value});
    }
    void onProgress(int32_t phase, int32_t percent) override { progress.emplace_back(phase, percent); }
    bool isCancelled(int32_t question) override {
        questions.push_back(question);
        return cancelAnswer;
    }
    // Filled by isCancelled; tests clear it so a check sees only the questions one call asked.
    std::vector<int32_t> questions;
};

class CJobContextTest : public testing::Test {
protected:
    // The fixture holds the context's only reference, so a count other than zero here means the
    // test left a reference taken on the context.
    void TearDown() override { EXPECT_EQ(m_context->Release(), 0); }

    CJobContext* m_context = new CJobContext();
    // Shared so the test can still read what the sink recorded after handing it to setSink.
    std::shared_ptr<RecordingSink> m_sink = std::make_shared<RecordingSink>();
};

// With no sink, both questions answer false and the reports are dropped without failing.
TEST_F(CJobContextTest, WithoutASinkNothingIsSuppressedOrCancelled) {
    EXPECT_FALSE(m_context->isMessageSuppressed(67));
    EXPECT_FALSE(m_context->isCancelled(4));
    m_context->reportEvent(32, 1, -107, nullptr);
    m_context->reportProgress(4, 50);
}

// createParameters gives an empty set with one reference. The event sees its value 1 while the
// test still holds the set, and the release to zero afterwards shows the context kept no reference
// of its own.
TEST_F(CJobContextTest, ReportsReachTheSinkWithTheirParameters) {
    m_context->setSink(m_sink);
    IProperties* parameters = m_context->createParameters();
    ASSERT_NE(parameters, nullptr);
    EXPECT_EQ(parameters->getCount(), 0);
    parameters->setProperty("%_MKISOFS%", 1, IProperties::kType1);
    m_context->reportEvent(34, 2, 79, parameters);
    m_context->reportEvent(32, 1, -107, nullptr);
    m_context->reportProgress(4, 100);
    EXPECT_EQ(parameters->Release(), 0);

    // The event sent with null parameters records 0 as its fourth value, the sink's default.
    const std::vector<std::vector<int32_t>> expectedEvents = {{34, 2, 79, 1}, {32, 1, -107, 0}};
    EXPECT_EQ(m_sink->events, expectedEvents);
    ASSERT_EQ(m_sink->progress.size(), 1u);
    EXPECT_EQ(m_sink->progress[0], std::make_pair(4, 100));
}

// The context keeps no suppression list of its own: 67 is suppressed only because the sink's set
// holds it.
TEST_F(CJobContextTest, SuppressionIsTheSinks) {
    m_sink->suppressed = {67};
    m_context->setSink(m_sink);
    EXPECT_TRUE(m_context->isMessageSuppressed(67));
    EXPECT_FALSE(m_context->isMessageSuppressed(59));
}

// cancel sets a flag that answers true to any question, 4 or 0 alike, even with no sink, until
// resetCancel clears it.
TEST_F(CJobContextTest, CancelHoldsUntilReset) {
    m_context->cancel();
    EXPECT_TRUE(m_context->isCancelled(4));
    EXPECT_TRUE(m_context->isCancelled(0));
    m_context->resetCancel();
    EXPECT_FALSE(m_context->isCancelled(4));
}

// The context reports cancelled only through the sink's answer here; once the sink is cleared with
// null, the answer is false again, since the context's own flag was never set.
TEST_F(CJobContextTest, TheSinkCanCancelToo) {
    m_context->setSink(m_sink);
    m_sink->cancelAnswer = true;
    EXPECT_TRUE(m_context->isCancelled(4));
    m_context->setSink(nullptr);
    EXPECT_FALSE(m_context->isCancelled(4));
}

// The step, not the phase a reporter names, decides the progress kind and
// the cancel question the program gets; a job's context reports where the
// context that made it reports.
TEST_F(CJobContextTest, TheStepChoosesTheProgressKindAndTheCancelQuestion) {
    // Each row gives a step, and the progress kind and cancel question the sink should see when
    // the reporter passes 4. With JobStep::none the 4 passes through unchanged; the other steps
    // replace it with the context's constants.
    m_context->setSink(m_sink);
    // The job context reports to the sink of the context that made it and holds its own reference,
    // released to zero at the end.
    CJobContext* job = m_context->createJobContext();
    ASSERT_NE(job, nullptr);
    const struct {
        JobStep step;
        int32_t kind;
        int32_t question;
    } steps[] = {{JobStep::none, 4, 4},
                 {JobStep::composing, CJobContext::kPreparingProgress, CJobContext::kPreparingQuestion},
                 {JobStep::writingImage, CJobContext::kWritingProgress, CJobContext::kWritingQuestion}};
    for (const auto& row : steps) {
        job->setStep(row.step);
        // Cleared per row, so each row's check sees just its one report and one question.
        m_sink->progress.clear();
        m_sink->questions.clear();
        job->reportProgress(4, 30);
        job->isCancelled(4);
        EXPECT_EQ(m_sink->progress, (std::vector<std::pair<int32_t, int32_t>>{{row.kind, 30}}));
        EXPECT_EQ(m_sink->questions, std::vector<int32_t>{row.question});
    }
    EXPECT_EQ(job->Release(), 0);
}

// A failure reaches the program as one error event: the reporter's own
// when it sent one, else the step's; a cancelled step ends with the cancel
// code, reported and set as the last error.
TEST_F(CJobContextTest, EndingAStepReportsItsFailureOnceAndACancelAsTheCancelCode) {
    // In the composing step the reporter sends its own error -106, which becomes reportedError.
    // endStep(-220) then returns -220 and sets it as the last error, but sends no second event, so
    // the sink still holds one.
    m_context->setSink(m_sink);
    m_context->setStep(JobStep::composing);
    m_context->reportEvent(32, 1, -106, nullptr);
    EXPECT_EQ(m_context->reportedError(), -106);
    EXPECT_EQ(m_context->endStep(-220), -220);
    EXPECT_EQ(CLastError::getCode(), -220);
    EXPECT_EQ(m_sink->events.size(), 1u);

    // A new step with nothing reported: endStep sends one event itself, with -221 in the code
    // position.
    m_context->setStep(JobStep::writingImage);
    EXPECT_EQ(m_context->endStep(-221), -221);
    ASSERT_EQ(m_sink->events.size(), 2u);
    EXPECT_EQ(m_sink->events[1][2], -221);

    // Once the sink answers cancelled, endStep puts kResultCancelled in place of -221 in the
    // return value, the last error and the one event sent.
    m_sink->cancelAnswer = true;
    m_context->setStep(JobStep::writingImage);
    EXPECT_EQ(m_context->endStep(-221), kResultCancelled);
    EXPECT_EQ(CLastError::getCode(), kResultCancelled);
    ASSERT_EQ(m_sink->events.size(), 3u);
    EXPECT_EQ(m_sink->events[2][2], kResultCancelled);
    // A zero result returns 0 and sends no event.
    EXPECT_EQ(m_context->endStep(0), 0);
    EXPECT_EQ(m_sink->events.size(), 3u);
}

}  // namespace
}  // namespace vlmx::engine
