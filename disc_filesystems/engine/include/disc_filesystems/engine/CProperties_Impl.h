#pragma once
#include <cstdint>
#include <vector>

#include "disc_filesystems/engine/CInterface_Impl.h"
#include "vlmx/IProperties.h"

class CString_Impl;

// The builder's property set: an ordered list of named values. Names compare
// without regard to ASCII case; a type-4 value is an interface on which the
// set holds one reference. Threads may share it; its count changes
// atomically, its entries must not be changed by two threads at once.
class CProperties_Impl : public vlmx::CThreadSafeInterface_Impl<vlmx::IProperties, vlmx::IProperties::kId> {
public:
    CProperties_Impl() = default;

    bool getType2ValueByName(const char* name, int32_t* value) override;
    bool getType2Value(vlmx::IString* name, int32_t* value) override;
    bool getType3ValueByName(const char* name, int32_t* value) override;
    bool getType3Value(vlmx::IString* name, int32_t* value) override;
    bool getType1ValueByName(const char* name, int32_t* value) override;
    bool getType1Value(vlmx::IString* name, int32_t* value) override;
    bool getInterfaceByName(const char* name, vlmx::IInterface** value) override;
    bool getInterface(vlmx::IString* name, vlmx::IInterface** value) override;
    bool hasProperty(const char* name) override;
    int32_t getCount() override;
    int32_t getTypeAt(int32_t index) override;
    intptr_t getValueAt(int32_t index) override;
    vlmx::IString* getNameAt(int32_t index) override;
    void setProperty(const char* name, intptr_t value, int32_t type) override;
    void setType3Value(const char* name, int32_t value) override;

protected:
    ~CProperties_Impl() override;

private:
    struct Entry {
        CString_Impl* name;
        int32_t type;
        intptr_t value;
    };

    Entry* findProperty(const char* name);
    bool getValue(vlmx::IString* name, int32_t type, intptr_t* value);
    bool getValueByName(const char* name, int32_t type, intptr_t* value);

    std::vector<Entry> m_entries;
};
