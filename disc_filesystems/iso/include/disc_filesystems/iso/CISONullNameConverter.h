#pragma once
#include <cstdint>

#include "disc_filesystems/engine/CInterface_Impl.h"
#include "vlmx/INameConverter.h"

namespace vlmx {
class IManager;
}

// Stands in where names do not matter: every name is "DUMMY" with a reported
// length of 8 bytes. Keeps no names.
class CISONullNameConverter : public vlmx::CInterface_Impl<vlmx::INameConverter, 29, vlmx::IInterface> {
public:
    explicit CISONullNameConverter(vlmx::IManager* manager);

    int32_t getConvertedNameLength(const void* key, vlmx::IString* name, int32_t kind) override;
    bool convertName(const void* key, void* buffer, vlmx::IString* name, int32_t kind) override;
    vlmx::IString* createConvertedName(const void* key, vlmx::IString* name, int32_t kind) override;
    ~CISONullNameConverter() override;

private:
    vlmx::IManager* m_manager;
};
