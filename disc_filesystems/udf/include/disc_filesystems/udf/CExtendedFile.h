#pragma once

// The writable file with an Extended File Entry (UDF 2.00 and later, and the
// metadata partition files).

#include "disc_filesystems/udf/CExtendedFileNode.h"
#include "disc_filesystems/udf/CFileBase.h"
#include "disc_filesystems/udf/IExtendedFile.h"

namespace fs::udf {

class CExtendedFile : public CFileBase<CExtendedFileNode, ExtendedFileEntry::kTagIdentifier, IExtendedFile> {
public:
    explicit CExtendedFile(CVolumeBuilder& builder)
        : CFileBase<CExtendedFileNode, ExtendedFileEntry::kTagIdentifier, IExtendedFile>(builder)
    {
    }

    void setCreationTime(const Timestamp& time) override;
};

}  // namespace fs::udf
