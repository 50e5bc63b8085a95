#pragma once
// A wx module's log file: a text sink of the process-wide log manager that
// receives the lines of every component while the object lives, opened with
// a header of system information.

#include <wx/string.h>

#include "peru/CObject.h"
#include "peru/ILogManager.h"
#include "peru/P.h"
#include "wxutil/ILogManager.h"

namespace peru {
class CTextFileLog;
class ISystem;
}

namespace wxutil {

class CLogManager : public peru::CObject, public ILogManager {
public:
    // The third text is accepted and not used. The header describes the
    // system (the process-wide system service when null). Errors of the log
    // or of the system service while the header is written leave the
    // constructor, and the file then receives nothing more.
    CLogManager(const wxString& logFilePath, const wxString& component, const wxString& extra,
                peru::ISystem* system = nullptr);
    ~CLogManager() override;
    CLogManager(const CLogManager&) = delete;
    CLogManager& operator=(const CLogManager&) = delete;

    void logInfo(const wxString& component, const wxString& text) override;
    // An ERROR line.
    void logException(const wxString& component, const wxString& text) override;
    void logRaw(const wxString& component, const wxString& text) override;
    // An INFO line "<component> file" with the file's name, then the whole
    // file (UTF-8) as one INFO line; a missing file gives an empty one.
    void logFile(const wxString& component, const wxFileName& file) override;
    wxString getLogFilePath() override { return m_logFilePath; }

private:
    wxString m_logFilePath;
    wxString m_component;
    peru::P<peru::ILogManager> m_logManager;
    peru::P<peru::CTextFileLog> m_fileLog;
};

} // namespace wxutil
