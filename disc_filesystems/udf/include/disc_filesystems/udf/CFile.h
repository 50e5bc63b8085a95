#pragma once

// The writable file with a File Entry (UDF revisions below 2.00).

#include "disc_filesystems/udf/CFileBase.h"
#include "disc_filesystems/udf/CFileNodeBase.h"
#include "disc_filesystems/udf/IFile.h"

namespace fs::udf {

using CFile = CFileBase<CFileNodeBase<FileEntry>, FileEntry::kTagIdentifier, IFile>;

}  // namespace fs::udf
