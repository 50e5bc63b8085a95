#pragma once
#include "disc_filesystems/iso/CISONameConverterFactoryBase.h"

// Hands out Romeo converters, one per directory table.
class CISORomeoNameConverterFactory : public CISONameConverterFactoryBase {
public:
    explicit CISORomeoNameConverterFactory(vlmx::IManager* manager);

    vlmx::INameConverter* createNameConverter() override;
};
