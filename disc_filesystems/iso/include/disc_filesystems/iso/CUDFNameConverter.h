#pragma once
#include "disc_filesystems/iso/CISOJolietNameConverter.h"

// Restricted Joliet with the longer names of UDF: 127 UCS-2 characters.
class CUDFNameConverter : public CISOJolietNameConverter {
public:
    explicit CUDFNameConverter(vlmx::IManager* manager);
};
