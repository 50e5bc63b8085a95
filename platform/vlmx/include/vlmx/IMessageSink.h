#pragma once
#include <cstdint>

#include "vlmx/IInterface.h"

namespace vlmx {

class IProperties;

// The context of an engine job: where the file-system builder and the drive
// layer report events and progress and ask whether the user cancelled.
// The manager answers it; each job may be given its own.
class IMessageSink : public IInterface {
public:
    static constexpr int32_t kId = 19;

    virtual int32_t reserved1() = 0;  // op1
    // True: the caller need not build or report the message of that code.
    virtual bool isMessageSuppressed(int32_t code) = 0;  // op2
    // kind: who reports (32, 34 the file-system builder; 0, 19 the drive
    // layer); severity or phase; the message code; parameters or null.
    virtual void reportEvent(int32_t kind, int32_t severity, int32_t code, IProperties* parameters) = 0;  // op3
    virtual void reportProgress(int32_t phase, int32_t percent) = 0;  // op4
    virtual bool isCancelled(int32_t phase) = 0;  // op5
    virtual int32_t reserved6() = 0;  // op6
    // A new, empty parameter set with one reference for the caller.
    virtual IProperties* createParameters() = 0;  // op7

protected:
    virtual ~IMessageSink() = default;
};

}  // namespace vlmx
