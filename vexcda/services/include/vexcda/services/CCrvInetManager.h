#pragma once
// The host of the internet helper library: the support check, problem
// reports and the helper's texts. Reference-counted; the operations are
// virtual so that the program's report steps can be tested with a double.

#include <cstdint>

#include <mfc/CString.h>

#include "vexcda/services/CReferenceCounted.h"

struct cinet_Helper;

class CCrvInetManager : public CReferenceCounted {
public:
    // The host of an initialised helper, which it ends with its last
    // reference (null for a double).
    explicit CCrvInetManager(cinet_Helper* helper) : m_helper(helper) {}

    // True when the helper answers 8 (go on with the report); closeProgram
    // is set when it answers 1.
    virtual bool cinet_CanContactSupport(bool& closeProgram);
    // The report file the next send takes.
    virtual void cinet_ProblemReportSetReport(const CString& path);
    // A file address ("file:" URI or path) to attach, passed on as a path.
    virtual void cinet_ProblemReportAddFile(const CString& fileUri);
    virtual void cinet_ProblemReportSend();
    // The display version the helper gives for the version text.
    virtual CString cinet_GetProductDisplayVersion(const CString& version);
    virtual bool HasMenuItem(int id);
    virtual CString GetLogFolder();

protected:
    ~CCrvInetManager() override;

private:
    cinet_Helper* m_helper;
};
