/*
 * Keeps one process-wide logger under a mutex and sends engine log lines to it when it offers
 * ILog, otherwise to the framework's log manager; reportNotAvailable and refuseArgument pair a
 * last-result code with that.
 */
#include "core/engineLog.h"

#include <mutex>

#include "core/CLastError.h"
#include "core/resultCodes.h"
#include "peru/ILog.h"
#include "peru/ILogManager.h"
#include "peru/P.h"
#include "peru/cast.h"
#include "peru/stringConv.h"

namespace vlmx::engine {
namespace {

std::mutex& loggerLock() {
    static std::mutex lock;
    return lock;
}

// Guarded by loggerLock().
peru::P<peru::IBase>& logger() {
    static peru::P<peru::IBase> kept;
    return kept;
}

}  // namespace

// previous, which takes the old logger inside the lock, goes out of scope only after the lock is
// left.
void setEngineLogger(peru::IBase* newLogger) {
    peru::P<peru::IBase> previous;
    {
        std::lock_guard<std::mutex> guard(loggerLock());
        previous = logger();
        logger() = newLogger;
    }
}

// The lock covers only reading the logger; the call to it runs unlocked, so a logger that logs or
// replaces the logger does not block on this mutex.
void writeEngineLog(int32_t level, const std::string& text) {
    peru::P<peru::IBase> target;
    {
        std::lock_guard<std::mutex> guard(loggerLock());
        target = logger();
    }
    const peru::String line = peru::stringFromCP(text.c_str(), static_cast<int>(text.size()));
    if (peru::ILog* log = peru::tryCast<peru::ILog>(target.get())) {
        log->log(level, "vlmx", line, peru::LOG_TIME_NOW);
        return;
    }
    peru::getLogManager()->log(level, "vlmx", line, peru::LOG_TIME_NOW);
}

void reportNotAvailable(const char* operation) {
    CLastError::set(kResultNotSupported, nullptr);
    writeEngineLog(peru::LOG_LEVEL_WARNING, std::string(operation) + ": not available in this version of the engine");
}

Refusal refuseArgument() {
    CLastError::set(kResultInvalidArgument, nullptr);
    return {};
}

}  // namespace vlmx::engine
