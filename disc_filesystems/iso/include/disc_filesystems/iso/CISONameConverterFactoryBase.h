#pragma once
#include "disc_filesystems/engine/CInterface_Impl.h"
#include "vlmx/INameConverterFactory.h"

namespace vlmx {
class IManager;
}

// What every name converter factory shares: the engine manager, held with a
// reference and handed to each converter it creates.
class CISONameConverterFactoryBase
    : public vlmx::CInterface_Impl<vlmx::INameConverterFactory, 30, vlmx::IInterface> {
public:
    ~CISONameConverterFactoryBase() override;

protected:
    explicit CISONameConverterFactoryBase(vlmx::IManager* manager);

    vlmx::IManager* m_manager;
};
