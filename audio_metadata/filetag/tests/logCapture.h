/*
 * CRecordingLog records every log call as "level:component:text" and ignores format and level
 * settings and the last argument. LogCapture registers one with the process-wide log manager when
 * built and removes it when destroyed, so lines() holds only what was logged meanwhile.
 */
#pragma once
// Records the lines written to the process-wide log manager while it lives.

#include <string>
#include <vector>

#include "peru/CLogBase.h"
#include "peru/CObject.h"
#include "peru/ILogManager.h"
#include "peru/createObject.h"
#include "tagTestSupport.h"

namespace filetag::test {

class CRecordingLog : public peru::CObject, public peru::CLogBase {
public:
    void setFormat(const peru::String&, const peru::String&) override {}
    void setLogLevel(int32_t) override {}
    int32_t getLogLevel() override { return 0; }
    void log(int32_t level, const peru::String& component, const peru::String& text, int64_t) override {
        lines.push_back(std::to_string(level) + ":" + utf8(component) + ":" + utf8(text));
    }
    std::vector<std::string> lines;
};

class LogCapture {
public:
    LogCapture() : m_log(peru::createObject<CRecordingLog>(__FILE__, __LINE__)) {
        peru::getLogManager()->addLog(peru::String(), m_log);
    }
    ~LogCapture() { peru::getLogManager()->removeLog(peru::String(), m_log.get()); }
    // Copying is deleted so the one registered log is removed exactly once.
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<std::string>& lines() const { return m_log->lines; }

private:
    peru::P<CRecordingLog> m_log;
};

} // namespace filetag::test
