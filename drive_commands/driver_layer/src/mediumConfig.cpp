/*
 * Creates engine property sets for medium configuration and stores and reads values in them by
 * key. Floats are stored as their 32-bit pattern in the type-3 slot, and flags are read from type
 * 1. Each read goes through a name string made by the engine, which is released after the lookup
 * whether or not the lookup succeeded.
 */
#include "drive_commands/driver_layer/mediumConfig.h"

#include <bit>
#include <new>

#include "disc_filesystems/engine/CProperties_Impl.h"
#include "vlmx/IManager.h"
#include "vlmx/IString.h"

namespace drive_commands {
namespace {

template <class Read>
bool readWithKey(vlmx::IManager* engine, const char* key, Read read) {
    if (!engine)
        return false;
    vlmx::IString* name = engine->createName(key, -1);
    if (!name)
        return false;
    const bool found = read(name);
    name->Release();
    return found;
}

}  // namespace

vlmx::IProperties* CreateMediumConfig() {
    // nothrow makes allocation failure return null instead of throwing.
    return new (std::nothrow) CProperties_Impl();
}

void SetConfigNumber(vlmx::IProperties* config, const char* key, float value) {
    // bit_cast keeps the float's exact bits: 1.5f is stored as 3FC00000h and reads back unchanged.
    config->setType3Value(key, std::bit_cast<int32_t>(value));
}

bool ReadConfigNumber(vlmx::IProperties* config, vlmx::IManager* engine, const char* key, float& value) {
    int32_t bits = 0;
    if (!config || !readWithKey(engine, key, [&](vlmx::IString* name) { return config->getType3Value(name, &bits); }))
        return false;
    // value is written only on success; on failure it keeps what the caller had.
    value = std::bit_cast<float>(bits);
    return true;
}

bool ReadConfigFlag(vlmx::IProperties* config, vlmx::IManager* engine, const char* key, int32_t& value) {
    return config && readWithKey(engine, key, [&](vlmx::IString* name) { return config->getType1Value(name, &value); });
}

}  // namespace drive_commands
