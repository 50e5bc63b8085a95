#pragma once
#include "disc_filesystems/iso/CISONameConverterFactoryBase.h"

// Hands out the UDF-length restricted Joliet converters.
class CUDFRestrictedNameConverterFactory : public CISONameConverterFactoryBase {
public:
    explicit CUDFRestrictedNameConverterFactory(vlmx::IManager* manager);

    vlmx::INameConverter* createNameConverter() override;
};
