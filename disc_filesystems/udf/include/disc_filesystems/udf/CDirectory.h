#pragma once

// The writable directory with a File Entry (UDF revisions below 2.00).

#include "disc_filesystems/udf/CFile.h"
#include "disc_filesystems/udf/IDirectory.h"
#include "disc_filesystems/udf/TDirectory.h"

namespace fs::udf {

using CDirectory = TDirectory<CFile, IDirectory>;

}  // namespace fs::udf
