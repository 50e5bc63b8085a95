#pragma once
#include "disc_filesystems/iso/CISODirectoryHierachy.h"

// The Joliet name space behind the supplementary volume descriptor: Joliet
// record tables, and UCS-2 big-endian identifiers with the "%/E" escape
// sequence in the descriptor.
class CISOJolietDirectoryHierachy : public CISODirectoryHierachy {
public:
    using CISODirectoryHierachy::CISODirectoryHierachy;

    void allocateTables() override;
    void fillDescriptor() override;
};
