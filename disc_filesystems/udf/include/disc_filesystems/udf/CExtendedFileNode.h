#pragma once

// A node whose entry is an Extended File Entry: adds its creation time.

#include "disc_filesystems/udf/CFileNodeBase.h"

namespace fs::udf {

class CExtendedFileNode : public CFileNodeBase<ExtendedFileEntry> {
public:
    CExtendedFileNode(int32_t partition, int64_t block, int64_t blockSize, std::vector<uint8_t> entry)
        : CFileNodeBase<ExtendedFileEntry>(partition, block, blockSize, std::move(entry))
    {
    }

    Timestamp getCreationTime() const;

protected:
    CExtendedFileNode() = default;
};

}  // namespace fs::udf
