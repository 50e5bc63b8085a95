#pragma once
#include "disc_filesystems/iso/CISONameConverterFactoryBase.h"

// Hands out Joliet converters, one per directory table.
class CISOJolietNameConverterFactory : public CISONameConverterFactoryBase {
public:
    explicit CISOJolietNameConverterFactory(vlmx::IManager* manager);

    vlmx::INameConverter* createNameConverter() override;
};
