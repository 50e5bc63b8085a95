#pragma once
// The creation, last-access and last-write times of a local file, read once
// when built; a file that cannot be read gives three zero times.

#include "peru/CFileTimes.h"
#include "peru/IURI.h"
#include "peru/P.h"

namespace peru::win32 {

struct DiskEntryRecord;

class CFileTimes : public peru::CFileTimes {
public:
    explicit CFileTimes(const P<IURI>& uri);

private:
    explicit CFileTimes(const DiskEntryRecord& record);
};

} // namespace peru::win32
