#pragma once
#include "disc_filesystems/iso/CISODirectoryRecordTable.h"

// The directory extent of the Joliet name space: the same records, with
// UCS-2 big-endian identifiers ordered by their code units.
class CISOJolietDirectoryRecordTable : public CISODirectoryRecordTable {
public:
    bool collectChildren(vlmx::INameConverter* converter, std::vector<ChildEntry>& entries,
                         bool directoriesOnly) override;
};
