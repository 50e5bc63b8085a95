#pragma once
#include "disc_filesystems/iso/CISONameConverterFactoryBase.h"

// Hands out ISO 9660 Level 2 converters, one per directory table.
class CISOLevel2NameConverterFactory : public CISONameConverterFactoryBase {
public:
    explicit CISOLevel2NameConverterFactory(vlmx::IManager* manager);

    vlmx::INameConverter* createNameConverter() override;
};
