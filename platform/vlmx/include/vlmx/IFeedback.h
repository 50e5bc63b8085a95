#pragma once
#include <cstdint>

#include "vlmx/IInterface.h"

namespace vlmx {

class IProperties;

// The program's callback object for everything an engine job reports: events
// of the message catalogue, progress, the buffer level, speeds, and the
// questions whether the user cancelled. The engine holds it through the
// manager's setFeedback.
class IFeedback : public IInterface {
public:
    static constexpr int32_t kId = 2;

    // An event: source and argument of the report, a third value, the
    // catalogue code and its properties (may be null).
    virtual bool OnEvent(int32_t source, int32_t argument, int32_t value, int32_t code,
                         IProperties* properties) = 0;  // op1
    virtual bool OnProgress(int32_t source, int32_t kind, int32_t percent) = 0;  // op2
    // Kind 0: the fill level of the write buffer.
    virtual bool OnSubProgress(int32_t source, int32_t kind, int32_t value) = 0;  // op3
    // Numbered cancel questions; true: stop.
    virtual bool QueryFlag(int32_t source, int32_t question) = 0;  // op4
    // Kind 0 write speed, 1 read speed, in KB/s.
    virtual bool OnPerformance(int32_t source, int32_t kind, double value) = 0;  // op5

protected:
    virtual ~IFeedback() = default;
};

// The record handed with the feedback object: a reserved first word, then
// whether the most verbose trace messages are filtered out.
struct FeedbackFlags {
    int32_t reserved;
    int32_t filterDebugMessages;
};

}  // namespace vlmx
