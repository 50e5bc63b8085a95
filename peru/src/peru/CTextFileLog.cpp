#include "peru/CTextFileLog.h"

#include <cstdio>
#include <string_view>

#include "peru/CException.h"
#include "peru/CMutexLock.h"
#include "peru/IStreamManager.h"
#include "peru/ITimeManager.h"
#include "peru/stringConv.h"
#include "wideTextTokens.h"

namespace peru {

namespace {

const int32_t SHARE_READ = 1;
const int32_t OPEN_CREATE_TRUNCATE = 2;
const int32_t OPEN_OR_CREATE = 3;
const char16_t LINE_SEPARATOR[] = u"\r\n";
const char DEFAULT_FORMAT[] = "%TIMESTAMP% [%LOGLEVEL%] %COMPONENT%: %LOG%";

String formatTimestamp(int64_t time) {
    const P<ITimeManager>& timeManager = getTimeManager();
    if (time == LOG_TIME_NOW) time = timeManager->getCurrentTimeMicros();
    const DateTimeFields fields = timeManager->microsToLocalDateTime(time);
    char text[16];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d", fields.hour, fields.minute, fields.second);
    return stringFromCP(text);
}

// A new file is written under a temporary name and renamed when its stream
// closes, which would keep every line from the log file until the log ends
// (and lose them all in a crash). So the file is created empty first and then
// opened again where it stands, and lines reach it as they are written.
P<IOutStream> openLogStream(IURI* logFile) {
    const P<IStreamManager>& manager = getStreamManager();
    manager->createOutStream(logFile, SHARE_READ, OPEN_CREATE_TRUNCATE, false)->close();
    return manager->createOutStream(logFile, SHARE_READ, OPEN_OR_CREATE, false);
}

} // namespace

CTextFileLog::CTextFileLog(IURI* logFile, bool flush)
    : m_mutex(createMutex()),
      m_stream(openLogStream(logFile)),
      m_uri(logFile->clone()),
      m_flush(flush),
      m_format(DEFAULT_FORMAT) {}

CTextFileLog::~CTextFileLog() {
    try {
        m_stream->flush();
    } catch (const CException&) {
        // A destructor cannot report it; the lines written so far stay.
    }
}

String CTextFileLog::getLevelName(int32_t level) {
    switch (level) {
    case LOG_LEVEL_DEBUG: return "DEBUG";
    case LOG_LEVEL_INFO: return "INFO";
    case LOG_LEVEL_WARNING: return "WARNING";
    case LOG_LEVEL_ERROR: return "ERROR";
    default: return "UNKNOWN";
    }
}

void CTextFileLog::setFormat(const String&, const String& format) {
    CMutexLock lock(m_mutex);
    m_format = format;
}

void CTextFileLog::setLogLevel(int32_t level) {
    CMutexLock lock(m_mutex);
    m_logLevel = level;
}

int32_t CTextFileLog::getLogLevel() {
    CMutexLock lock(m_mutex);
    return m_logLevel;
}

// Placeholders are replaced in one pass over the format, so a component or a
// text that itself contains a placeholder is written as it is.
String CTextFileLog::formatLine(int32_t level, const String& component, const String& text,
                                int64_t time) const {
    static const std::u16string_view placeholders[] = {u"%TIMESTAMP%", u"%LOGLEVEL%", u"%COMPONENT%",
                                                       u"%LOG%"};
    const std::u16string format = wideTextOf(m_format, false);
    std::u16string line;
    std::size_t position = 0;
    while (position < format.size()) {
        int matched = -1;
        for (int i = 0; i < 4 && matched < 0; ++i) {
            if (std::u16string_view(format).substr(position).starts_with(placeholders[i])) matched = i;
        }
        if (matched < 0) {
            line += format[position++];
            continue;
        }
        switch (matched) {
        case 0: line += wideTextOf(formatTimestamp(time), false); break;
        case 1: line += wideTextOf(getLevelName(level), false); break;
        case 2: line += wideTextOf(component, false); break;
        default: line += wideTextOf(text, false); break;
        }
        position += placeholders[matched].size();
    }
    line += LINE_SEPARATOR;
    return stringFromWChar(line.data(), static_cast<int>(line.size()));
}

void CTextFileLog::log(int32_t level, const String& component, const String& text, int64_t time) {
    CMutexLock lock(m_mutex);
    if (level < m_logLevel) return;
    const String encoded = toUTF8Encoding(formatLine(level, component, text, time));
    m_stream->write(static_cast<const uint8_t*>(encoded.getData()), encoded->getByteLength());
    if (m_flush) m_stream->flush();
}

} // namespace peru
