#pragma once
// The toolkit's log target: every message, whatever its level, goes to the
// debugger output (the Windows layer's trace sink) followed by a line break;
// nothing reaches the log files.

#include <wx/log.h>

namespace wxutil {

class CwxLog : public wxLog {
public:
    void Flush() override {}

protected:
    void DoLogRecord(wxLogLevel level, const wxString& message, const wxLogRecordInfo& info) override;
    void DoLogTextAtLevel(wxLogLevel level, const wxString& message) override;
    void DoLogText(const wxString& message) override;
};

} // namespace wxutil
