#pragma once
// The process-wide log: filters lines by level and hands them to the sinks
// registered for their component, then to the sinks for all components.

#include "peru/ILog.h"
#include "peru/P.h"
#include "peru/getGlobalObject.h"

namespace peru {

class ILogManager : public virtual ILog {
public:
    // An empty or null component registers the sink for all components.
    virtual void addLog(const String& component, const P<ILog>& log) = 0;
    // Removes the first registration of this very sink under the name.
    virtual void removeLog(const String& component, ILog* log) = 0;
};

template <>
P<ILogManager>& createGlobalObject<ILogManager>(P<ILogManager>& object);

// The process-wide log manager, made on first use.
const P<ILogManager>& getLogManager();

// Write an error line through the process-wide log manager.
void logError(const String& component, const String& text);
void logException(const String& component, const CException& exception);

} // namespace peru
