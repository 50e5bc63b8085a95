#pragma once
// Questions about a volume answered through WMI: label, free space, serial
// number and a drive type that tells disks attached by USB apart from
// internal ones. The drive is a path on the volume ("/media/stick") or, in
// texts kept from Windows, a drive letter ("C", "C:", "C:\"), which names no
// volume here. Every failure gives the empty answer, never an exception.

#include <cstdint>

#include <win32/types.h>

#include "peru/CObject.h"
#include "peru/P.h"
#include "peru/String.h"

namespace peru::win32 {

class CWmiWrapper;

class CWmiVolumeManager : public CObject {
public:
    CWmiVolumeManager();
    // Queries go through the given wrapper; null answers every question
    // with the empty result.
    explicit CWmiVolumeManager(const P<CWmiWrapper> &wrapper);
    ~CWmiVolumeManager() override;

    // The label; without one the drive argument trimmed of blanks.
    virtual String getVolumeLabel(const String &drive);
    // Bytes; −1 when unknown.
    virtual int64_t getFreeSpace(const String &drive);
    // The volume's serial in hexadecimal, else the disk's serial; null when
    // neither is known.
    virtual String getSerialNumber(const String &drive);
    // The serial read as hexadecimal and written in decimal; null when it is
    // unknown or no hexadecimal number of at most 32 bits.
    virtual String getSerialNumberDecimal(const String &drive);
    // Win32_LogicalDisk drive type; a local disk attached by USB or with
    // other than fixed media gives 7. 0 when unknown.
    virtual int32_t getDriveType(const String &drive);
    virtual HRESULT getLastResult();

    // The DeviceID text a drive argument is queried with: "C:" for a drive
    // letter form, the path itself for a path; null when nothing is left.
    static String deviceIdOf(const String &drive);

private:
    String getLogicalDiskProperty(const String &drive, const char *property);
    String getDiskDriveProperty(const String &drive, const char *property);
    String firstPropertyOfQuery(const String &query, const char *property);

    P<CWmiWrapper> m_wrapper;
};

} // namespace peru::win32
