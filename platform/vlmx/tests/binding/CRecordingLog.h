/*
 * Collects every log line as "component: text" under a mutex. The format and level setters do
 * nothing, and the level reported is always debug. Readers take a locked copy and search it for a
 * name.
 */
#pragma once
// The program's logger as the engine gets it: a framework log that records
// every line.

#include <mutex>
#include <string>
#include <vector>

#include "peru/CLogBase.h"
#include "peru/CObject.h"
#include "peru/stringConv.h"

namespace vlmx::test {

class CRecordingLog : public peru::CObject, public peru::CLogBase {
public:
    void setFormat(const peru::String&, const peru::String&) override {}
    void setLogLevel(int32_t) override {}
    int32_t getLogLevel() override { return peru::LOG_LEVEL_DEBUG; }
    void log(int32_t, const peru::String& component, const peru::String& text, int64_t) override {
        std::lock_guard<std::mutex> guard(m_lock);
        // The level and timestamp arguments are dropped; only component and text are kept.
        m_lines.push_back(utf8(component) + ": " + utf8(text));
    }

    std::vector<std::string> lines() {
        std::lock_guard<std::mutex> guard(m_lock);
        // Returns a copy, so callers scan it without holding the lock while new lines arrive.
        return m_lines;
    }
    bool hasLineNaming(const std::string& name) {
        // A name matches anywhere in the component or the text of any recorded line.
        for (const std::string& line : lines()) {
            if (line.find(name) != std::string::npos)
                return true;
        }
        return false;
    }

private:
    static std::string utf8(const peru::String& text) {
        const peru::String encoded = peru::toUTF8Encoding(text);
        const auto* bytes = static_cast<const char*>(encoded.getData());
        // A null data pointer gives an empty string instead of constructing from null.
        return bytes ? std::string(bytes, static_cast<size_t>(encoded->getByteLength())) : std::string();
    }

    std::mutex m_lock;
    std::vector<std::string> m_lines;
};

}  // namespace vlmx::test
