#pragma once
// The framework's log sink: writes each line as UTF-8 text to a file named by
// a URI. The file is created or emptied when the log is made.

#include "peru/CLogBase.h"
#include "peru/CObject.h"
#include "peru/IMutex.h"
#include "peru/IOutStream.h"
#include "peru/IURI.h"

namespace peru {

class CTextFileLog : public CObject, public CLogBase {
public:
    // Throws the stream manager's error when no factory can open the URI.
    CTextFileLog(IURI* logFile, bool flush);
    ~CTextFileLog() override;

    // The component is ignored: one format serves every line.
    void setFormat(const String& component, const String& format) override;
    void setLogLevel(int32_t level) override;
    int32_t getLogLevel() override;
    void log(int32_t level, const String& component, const String& text, int64_t time) override;

    // "DEBUG", "INFO", "WARNING", "ERROR" or "UNKNOWN".
    static String getLevelName(int32_t level);

private:
    String formatLine(int32_t level, const String& component, const String& text, int64_t time) const;

    P<IMutex> m_mutex;
    P<IOutStream> m_stream;
    P<IURI> m_uri;
    bool m_flush;
    int32_t m_logLevel = LOG_LEVEL_INFO;  // guarded by m_mutex
    String m_format;                      // guarded by m_mutex
};

} // namespace peru
