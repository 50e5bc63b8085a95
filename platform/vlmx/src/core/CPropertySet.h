/*
 * Declares the engine's property set: an ordered vector of entries, each a name, a type and a
 * value, with typed getters by text or by IString name, index access for walking all entries, and
 * setProperty for adding or replacing.
 */
#pragma once
#include <string>
#include <vector>

#include "core/TEngineObject.h"
#include "vlmx/IProperties.h"

namespace vlmx::engine {

// The engine's parameter set: the values that travel with events and
// settings, kept in the order they were first set.
class CPropertySet final : public TEngineObject<IProperties, IProperties::kId> {
public:
    CPropertySet() = default;

    bool getType2ValueByName(const char* name, int32_t* value) override;
    bool getType2Value(IString* name, int32_t* value) override;
    bool getType3ValueByName(const char* name, int32_t* value) override;
    bool getType3Value(IString* name, int32_t* value) override;
    bool getType1ValueByName(const char* name, int32_t* value) override;
    bool getType1Value(IString* name, int32_t* value) override;
    bool getInterfaceByName(const char* name, IInterface** value) override;
    bool getInterface(IString* name, IInterface** value) override;
    bool hasProperty(const char* name) override;
    int32_t getCount() override;
    int32_t getTypeAt(int32_t index) override;
    intptr_t getValueAt(int32_t index) override;
    IString* getNameAt(int32_t index) override;
    void setProperty(const char* name, intptr_t value, int32_t type) override;
    void setType3Value(const char* name, int32_t value) override;

private:
    // value is a plain number or, for the interface type, an IInterface pointer the entry holds a
    // reference of; name holds one reference.
    struct Entry {
        IString* name;
        int32_t type;
        intptr_t value;
    };

    // Private, so the set ends only through Release.
    ~CPropertySet() override;

    Entry* findProperty(const char* name);
    bool getPlainValue(const char* name, int32_t type, int32_t* value);
    // A null name string gives null text, which every lookup answers as not found.
    static const char* textOf(IString* name);

    std::vector<Entry> m_entries;
};

}  // namespace vlmx::engine
