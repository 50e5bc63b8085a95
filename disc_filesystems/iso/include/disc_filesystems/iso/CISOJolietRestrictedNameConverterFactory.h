#pragma once
#include "disc_filesystems/iso/CISONameConverterFactoryBase.h"

// Hands out restricted Joliet converters (" < > | mapped as well).
class CISOJolietRestrictedNameConverterFactory : public CISONameConverterFactoryBase {
public:
    explicit CISOJolietRestrictedNameConverterFactory(vlmx::IManager* manager);

    vlmx::INameConverter* createNameConverter() override;
};
