#pragma once

// The writable directory with an Extended File Entry (UDF 2.00 and later).

#include "disc_filesystems/udf/CExtendedFile.h"
#include "disc_filesystems/udf/IExtendedDirectory.h"
#include "disc_filesystems/udf/TDirectory.h"

namespace fs::udf {

class CExtendedDirectory : public TDirectory<CExtendedFile, IExtendedDirectory> {
public:
    explicit CExtendedDirectory(CVolumeBuilder& builder) : TDirectory<CExtendedFile, IExtendedDirectory>(builder) {}

    void setCreationTime(const Timestamp& time) override { CExtendedFile::setCreationTime(time); }
};

}  // namespace fs::udf
