/*
 * Reports controlled folder access as unavailable: the check always returns 0 and logs one line to
 * a report when one is given.
 */
#include "vexcda/services/CheckControlledFolderAccess.h"

#include "vexcda/services/CProblemReportDocument.h"

int CheckControlledFolderAccess(CProblemReportDocument* reportLog) {
    if (reportLog) reportLog->AddLog("Controlled folder access: not available on this system (off)");
    return 0;
}
