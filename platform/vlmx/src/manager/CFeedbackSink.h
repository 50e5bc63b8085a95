#pragma once
#include "manager/IJobEventSink.h"
#include "vlmx/IFeedback.h"

namespace vlmx::engine {

// Passes what a job context hears to the program's feedback object: events
// as OnEvent(kind, severity, 0, code, parameters), progress as
// OnProgress(0, phase, percent), cancellation as QueryFlag(0, phase). With
// filtering on, the chattiest trace messages (catalogue level 4, such as
// the buffer's read lines) are suppressed.
class CFeedbackSink final : public IJobEventSink {
public:
    // Takes a reference on the feedback object.
    CFeedbackSink(IFeedback* feedback, const FeedbackFlags& flags);
    ~CFeedbackSink() override;
    CFeedbackSink(const CFeedbackSink&) = delete;
    CFeedbackSink& operator=(const CFeedbackSink&) = delete;

    IFeedback* feedback() const { return m_feedback; }

    bool isMessageSuppressed(int32_t code) override;
    void onEvent(int32_t kind, int32_t severity, int32_t code, IProperties* parameters) override;
    void onProgress(int32_t phase, int32_t percent) override;
    bool isCancelled(int32_t phase) override;

private:
    IFeedback* const m_feedback;
    const FeedbackFlags m_flags;
};

}  // namespace vlmx::engine
