#pragma once
#include <map>
#include <string>

#include "disc_filesystems/engine/CInterface_Impl.h"
#include "vlmx/IStringToInterfaceMap.h"

// A map from engine strings, ordered by their UTF-16 code units, to
// interfaces. It holds one reference on every key and every non-null value.
class CStringToInterfaceMap_Impl
    : public vlmx::CInterface_Impl<vlmx::IStringToInterfaceMap, vlmx::IStringToInterfaceMap::kId> {
public:
    CStringToInterfaceMap_Impl() = default;

    void set(vlmx::IString* key, vlmx::IInterface* value) override;
    bool get(vlmx::IString* key, int32_t id, void** out) override;

protected:
    ~CStringToInterfaceMap_Impl() override;

private:
    struct Entry {
        vlmx::IString* key;
        vlmx::IInterface* value;
    };

    std::map<std::u16string, Entry> m_entries;
};
