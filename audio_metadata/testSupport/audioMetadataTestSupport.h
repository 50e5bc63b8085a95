#pragma once
// Helpers shared by the tests of the audio metadata libraries: framework
// strings as UTF-8, running the Debian tools, and a record of log entries.

#include <stdio.h>
#include <sys/wait.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "peru/CLogBase.h"
#include "peru/CObject.h"
#include "peru/ILogManager.h"
#include "peru/String.h"
#include "peru/createObject.h"
#include "peru/stringConv.h"

namespace audio_metadata::test {

inline std::string utf8(const peru::String& text) {
    const peru::String encoded = peru::toUTF8Encoding(text);
    const auto* bytes = static_cast<const char*>(encoded.getData());
    return bytes ? std::string(bytes, size_t(encoded->getByteLength())) : std::string();
}

// Runs the shell command; its standard output, or an exception when it fails.
inline std::string run(const std::string& command) {
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) throw std::runtime_error("cannot start: " + command);
    std::string output;
    char buffer[4096];
    size_t count;
    while ((count = fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, count);
    const int status = pclose(pipe);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) throw std::runtime_error("failed: " + command);
    return output;
}

// Records "level:component:text" of the entries written to it.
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

// Records the lines written to the process-wide log manager while it lives.
class LogCapture {
public:
    LogCapture() : m_log(peru::createObject<CRecordingLog>(__FILE__, __LINE__)) {
        peru::getLogManager()->addLog(peru::String(), m_log);
    }
    ~LogCapture() { peru::getLogManager()->removeLog(peru::String(), m_log.get()); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<std::string>& lines() const { return m_log->lines; }

private:
    peru::P<CRecordingLog> m_log;
};

} // namespace audio_metadata::test
