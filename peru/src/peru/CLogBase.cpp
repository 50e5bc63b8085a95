/*
 * Gives each severity a one-line shortcut onto the single log method, stamping every entry with
 * LOG_TIME_NOW. An exception is logged at error level as its message text only, so none of its
 * other details reach the log.
 */
#include "peru/CLogBase.h"

#include "peru/CException.h"

namespace peru {

void CLogBase::logDebug(const String& component, const String& text) {
    log(LOG_LEVEL_DEBUG, component, text, LOG_TIME_NOW);
}

void CLogBase::logInfo(const String& component, const String& text) {
    log(LOG_LEVEL_INFO, component, text, LOG_TIME_NOW);
}

void CLogBase::logWarning(const String& component, const String& text) {
    log(LOG_LEVEL_WARNING, component, text, LOG_TIME_NOW);
}

void CLogBase::logError(const String& component, const String& text) {
    log(LOG_LEVEL_ERROR, component, text, LOG_TIME_NOW);
}

void CLogBase::logException(const String& component, const CException& exception) {
    log(LOG_LEVEL_ERROR, component, exception.getMessage(), LOG_TIME_NOW);
}

} // namespace peru
