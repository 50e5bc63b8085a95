#pragma once
#include "disc_filesystems/iso/CISONameConverterFactoryBase.h"

// Hands out ISO 9660 Level 1 converters, one per directory table.
class CISOLevel1NameConverterFactory : public CISONameConverterFactoryBase {
public:
    explicit CISOLevel1NameConverterFactory(vlmx::IManager* manager);

    vlmx::INameConverter* createNameConverter() override;
};
