#pragma once
// A log sink: takes lines of a level, a component name, a text and a time
// (microseconds since 1900-01-01 UTC; -1 means now, resolved by the writer).

#include <cstdint>

#include "peru/IBase.h"
#include "peru/String.h"

namespace peru {

class CException;

enum LogLevel : int32_t {
    LOG_LEVEL_DEBUG = 0,
    LOG_LEVEL_INFO = 1,
    LOG_LEVEL_WARNING = 2,
    LOG_LEVEL_ERROR = 3,
};

// The time value that stands for "the current time" in a log line.
inline constexpr int64_t LOG_TIME_NOW = -1;

class ILog : public virtual IBase {
public:
    virtual void setFormat(const String& component, const String& format) = 0;
    // Lines below the threshold (signed comparison) are dropped.
    virtual void setLogLevel(int32_t level) = 0;
    virtual int32_t getLogLevel() = 0;
    virtual void log(int32_t level, const String& component, const String& text, int64_t time) = 0;
    virtual void logDebug(const String& component, const String& text) = 0;
    virtual void logInfo(const String& component, const String& text) = 0;
    virtual void logWarning(const String& component, const String& text) = 0;
    virtual void logError(const String& component, const String& text) = 0;
    virtual void logException(const String& component, const CException& exception) = 0;
};

} // namespace peru
