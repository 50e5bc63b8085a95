#pragma once
#include <atomic>
#include <memory>
#include <mutex>

#include "core/TEngineObject.h"
#include "vlmx/IMessageSink.h"

namespace vlmx::engine {

class IJobEventSink;

// The step a job is in decides what the program's feedback hears of it: the
// progress kind of its reports and the cancel question it asks, whatever
// phase the builder or a stream names (the table is in CONTRACT.md).
enum class JobStep : int32_t { none, composing, writingImage };

// The context (id 19) of one engine job: passes reports to its sink and
// answers cancellation, which either the sink or cancel() can ask for. Without
// a sink, reports go nowhere and nothing is suppressed.
// The catalogue's "User aborted process.", the result of a cancelled job.
inline constexpr int32_t kResultCancelled = -56;

class CJobContext final : public TEngineObject<IMessageSink, IMessageSink::kId> {
public:
    // The main progress kinds and cancel questions of the program's
    // feedback that the steps use.
    static constexpr int32_t kWritingProgress = 1;
    static constexpr int32_t kPreparingProgress = 2;
    static constexpr int32_t kWritingQuestion = 1;
    static constexpr int32_t kPreparingQuestion = 6;
    // Who reports the engine's own job events (the builder is 32 and 34,
    // the drive layer 19), and the catalogue's phase events of writing an
    // image file: "Writing data" and "CD/DVD recording completed".
    static constexpr int32_t kEngineEventKind = 0;
    static constexpr int32_t kWritingStartEvent = 66;
    static constexpr int32_t kWritingEndEvent = 38;

    CJobContext() = default;

    // A new context (one reference) for one job, reporting where this one
    // reports now; null without memory.
    CJobContext* createJobContext();
    // Sets the step and forgets the error reported in the previous one.
    void setStep(JobStep step);
    // The first error code an event carried in this step, or 0.
    int32_t reportedError() const { return m_reportedError.load(); }
    // Ends the step with its result: a failure becomes the catalogue's
    // "User aborted process." when the job was cancelled, is reported as an
    // event unless an event of this step already carried an error, and
    // becomes the thread's last error. Answers the result.
    int32_t endStep(int32_t code);

    // The sink is shared with whoever set it; null removes it.
    void setSink(std::shared_ptr<IJobEventSink> sink);
    // Every isCancelled answers true from now on, until resetCancel().
    void cancel();
    void resetCancel();

    int32_t reserved1() override;
    bool isMessageSuppressed(int32_t code) override;
    void reportEvent(int32_t kind, int32_t severity, int32_t code, IProperties* parameters) override;
    void reportProgress(int32_t phase, int32_t percent) override;
    bool isCancelled(int32_t phase) override;
    int32_t reserved6() override;
    IProperties* createParameters() override;

private:
    std::shared_ptr<IJobEventSink> sink();

    std::atomic<bool> m_cancelled{false};
    std::atomic<JobStep> m_step{JobStep::none};
    std::atomic<int32_t> m_reportedError{0};
    std::mutex m_sinkLock;  // guards m_sink
    std::shared_ptr<IJobEventSink> m_sink;
};

}  // namespace vlmx::engine
