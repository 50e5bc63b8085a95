#pragma once
// The message sink of the DVD-Video folder check: one line of text a step.
// Implementations must not keep the text.

class IInfoLogger {
public:
    virtual void logInfo(const char16_t* text) = 0;
    virtual void logError(const char16_t* text) = 0;

protected:
    ~IInfoLogger() = default;
};
