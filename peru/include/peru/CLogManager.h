#pragma once
// The process-wide log manager. Sinks of a component are kept in a singly
// linked list per name; the first sink registered stays first and later ones
// follow it newest first, as the lists of all components are newest first.

#include "peru/CLogBase.h"
#include "peru/CObject.h"
#include "peru/ILogManager.h"
#include "peru/IMutex.h"
#include "peru/TSimpleHashTable.h"

namespace peru {

class CLogManager : public CObject, public virtual ILogManager, public CLogBase {
public:
    struct LogList {
        P<ILog> log;
        LogList* next = nullptr;
    };

    CLogManager();
    ~CLogManager() override;

    void setFormat(const String& component, const String& format) override;
    void setLogLevel(int32_t level) override;
    int32_t getLogLevel() override;
    void log(int32_t level, const String& component, const String& text, int64_t time) override;

    void addLog(const String& component, const P<ILog>& log) override;
    void removeLog(const String& component, ILog* log) override;

private:
    static bool isForAllComponents(const String& component);
    static void freeList(LogList* first);

    P<IMutex> m_mutex;
    TSimpleHashTable<String, LogList*> m_components;  // guarded by m_mutex
    LogList* m_allComponents = nullptr;               // guarded by m_mutex
    int32_t m_logLevel = LOG_LEVEL_INFO;              // guarded by m_mutex
};

} // namespace peru
