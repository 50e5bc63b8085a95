#pragma once
// The logging of a wx module: lines with wx texts under a component name.
// The main program has an implementation of its own; modules see only this.

#include <wx/string.h>

#include "peru/IBase.h"

class wxFileName;

namespace wxutil {

class ILogManager : public virtual peru::IBase {
public:
    virtual void logInfo(const wxString& component, const wxString& text) = 0;
    virtual void logException(const wxString& component, const wxString& text) = 0;
    virtual void logRaw(const wxString& component, const wxString& text) = 0;
    virtual void logFile(const wxString& component, const wxFileName& file) = 0;
    virtual wxString getLogFilePath() = 0;
};

} // namespace wxutil
