#pragma once
// The program's log files in the log folder: crash logs
// ("crashlog_%04d.txt"), crash reports ("crashreport_%04d.xml") and the
// temporary report ("temp-log_0001.xml"). Crash logs and crash reports share
// one numbering: the lowest number from 1 to 999 that neither name has yet,
// counted anew for every file, whatever else lies in the folder.

#include <mfc/CFile.h>
#include <mfc/CString.h>

#include "vexcda/services/CReferenceCounted.h"

class CLogFileManager : public CReferenceCounted {
public:
    static constexpr int KIND_CRASH_LOG = 0;
    static constexpr int KIND_CRASH_REPORT = 1;
    static constexpr int KIND_TEMPORARY_REPORT = 3;
    static constexpr int HIGHEST_CRASH_NUMBER = 999;

    // The manager of the log folder (a trailing "/" is added when missing);
    // one reference for the creator.
    explicit CLogFileManager(const CString& logFolder);

    // A new file of the kind, opened to create and write, or null. Crash
    // logs and reports take a free number (never an existing file); any
    // other kind replaces "temp-log_0001.xml". The caller writes, closes and
    // deletes the file; path receives its path when given.
    CFile* open(int kind, CString* path = nullptr) const;

    const CString& GetLogFolder() const { return m_folder; }
    // The lowest number from 1 to 999 for which neither crash file exists
    // in the folder (a trailing "/" expected), 0 when all are taken.
    static int FindFreeCrashNumber(const CString& folder);

private:
    CString m_folder;
};
