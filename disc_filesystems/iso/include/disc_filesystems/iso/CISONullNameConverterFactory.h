#pragma once
#include "disc_filesystems/iso/CISONameConverterFactoryBase.h"

// Hands out converters that call every name "DUMMY".
class CISONullNameConverterFactory : public CISONameConverterFactoryBase {
public:
    explicit CISONullNameConverterFactory(vlmx::IManager* manager);

    vlmx::INameConverter* createNameConverter() override;
};
