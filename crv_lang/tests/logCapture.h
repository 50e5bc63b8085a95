/*
 * Lets tests assert on log output: a LogCapture registers a recording log with the process-wide
 * log manager when it is constructed and removes it when it is destroyed, and the recorded lines
 * can be read and cleared in between.
 */
#pragma once
// Records the lines of the process-wide log manager while it lives, as
// "<LEVEL> <component>: <text>".

#include <string>
#include <vector>

#include "peru/CLogBase.h"
#include "peru/CObject.h"
#include "peru/ILogManager.h"
#include "peru/createObject.h"
#include "peru/stringConv.h"

namespace crv_lang::test {

inline std::string utf8(const peru::String& text) {
    const peru::String encoded = peru::toUTF8Encoding(text);
    const auto* bytes = static_cast<const char*>(encoded.getData());
    // When the converted string has no data pointer, the result is an empty string instead of a
    // construction from null.
    return bytes ? std::string(bytes, static_cast<size_t>(encoded->getByteLength())) : std::string();
}

class CRecordingLog : public peru::CObject, public peru::CLogBase {
public:
    void setFormat(const peru::String&, const peru::String&) override {}
    void setLogLevel(int32_t) override {}
    int32_t getLogLevel() override { return peru::LOG_LEVEL_DEBUG; }
    void log(int32_t level, const peru::String& component, const peru::String& text, int64_t) override {
        static const char* const names[] = {"DEBUG", "INFO", "WARNING", "ERROR"};
        // Levels 0 to 3 map to their names, and any other value is written as UNKNOWN; the
        // trailing time argument is not recorded.
        const char* name = level >= 0 && level <= 3 ? names[level] : "UNKNOWN";
        lines.push_back(std::string(name) + " " + utf8(component) + ": " + utf8(text));
    }
    std::vector<std::string> lines;
};

class LogCapture {
public:
    LogCapture() { peru::getLogManager()->addLog(peru::String(""), m_log); }
    ~LogCapture() { peru::getLogManager()->removeLog(peru::String(""), m_log.get()); }
    // Copying is deleted because each copy's destructor would remove the same log from the
    // manager.
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<std::string>& lines() const { return m_log->lines; }
    void clear() { m_log->lines.clear(); }

private:
    peru::P<CRecordingLog> m_log = peru::createObject<CRecordingLog>(__FILE__, __LINE__);
};

} // namespace crv_lang::test
