#pragma once
#include <cstdint>
#include <string>

namespace peru {
class IBase;
}

namespace vlmx::engine {

// The engine's own log lines go to the logger the program handed over
// (through its framework log face) or, without one, to the process-wide
// framework log.

// Keeps the logger (one framework reference); null lets it go.
void setEngineLogger(peru::IBase* logger);
// level: the framework's log levels (0 debug ... 3 error).
void writeEngineLog(int32_t level, const std::string& text);

// What an operation that this version does not offer does besides its
// answer: the last result "not available" and one log line naming it.
void reportNotAvailable(const char* operation);
// The answer of a refused call: false, or a null pointer of any type.
struct Refusal {
    operator bool() const { return false; }
    template <class Object>
    operator Object*() const {
        return nullptr;
    }
};

// The last result "invalid argument", and the refusal for the caller to
// answer.
Refusal refuseArgument();

}  // namespace vlmx::engine
