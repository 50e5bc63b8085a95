#pragma once
// The level shortcuts of a log sink, each ending in the sink's own log().

#include "peru/ILog.h"

namespace peru {

class CLogBase : public virtual ILog {
public:
    void logDebug(const String& component, const String& text) override;
    void logInfo(const String& component, const String& text) override;
    void logWarning(const String& component, const String& text) override;
    void logError(const String& component, const String& text) override;
    void logException(const String& component, const CException& exception) override;
};

} // namespace peru
