#pragma once
// The five names of a project type (a start mode): the localised content it
// produces, the localised task, the localised default file name, the English
// key of its registry settings and the English text of the process log.
// A negative type stands for the current project type.

#include <mfc/CString.h>

class IProjectNameContext;

class CProjectNames {
public:
    explicit CProjectNames(const IProjectNameContext& context);

    CString GetContentTypeName(int type) const;
    CString GetProjectTypeName(int type, bool toImage, int sourceDiscType) const;
    CString GetProjectTypeFileName(int type, bool toImage, int sourceDiscType) const;
    CString GetProjectTypeKey(int type, const int* subMode) const;
    static CString GetProjectLogText(int type, int startKind, int info, bool image);

private:
    int resolved(int type) const;
    CString videoContentName() const;
    CString withMediumNames(CString text, int sourceDiscType) const;

    const IProjectNameContext& m_context;
};
